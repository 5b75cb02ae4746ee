# Release builds (the package's among them) take Debian's hardening flags from
# dpkg-buildflags with every hardening feature asked for: the stack protector,
# _FORTIFY_SOURCE, format-string checks, read-only relocations and immediate
# binding. The program is linked position-independent as well.
#
# The flags go in front of CMake's own Release flags, as they do when Debian
# builds a CMake project, so -O3 -DNDEBUG still have the last word; -g is kept,
# the package is stripped. Other build types are left alone, and so is a
# sanitizer build: _FORTIFY_SOURCE and AddressSanitizer check the same calls
# in each other's way.
option(LARKSPUR_HARDEN "Release builds use Debian's hardening flags from dpkg-buildflags" ON)

string(TOUPPER "${CMAKE_BUILD_TYPE}" larkspur_build_type)
if(LARKSPUR_HARDEN AND larkspur_build_type STREQUAL "RELEASE" AND NOT LARKSPUR_SANITIZE AND NOT LARKSPUR_TSAN)
  find_program(LARKSPUR_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT LARKSPUR_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags (Debian package dpkg-dev) is missing: "
                    "this Release build goes without Debian's hardening flags")
  else()
    # dpkg-buildflags maps the folder it runs in to "." in the debugging
    # information (-ffile-prefix-map), so it runs in the source folder.
    foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${LARKSPUR_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE larkspur_${kind}
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed: ${status}")
      endif()
    endforeach()
    message(STATUS "Hardening flags from dpkg-buildflags: ${larkspur_CPPFLAGS} ${larkspur_CXXFLAGS} | ${larkspur_LDFLAGS}")

    # Normal variables: they shadow the cache for this project only, and a
    # new configure takes the flags afresh instead of piling them up.
    string(PREPEND CMAKE_CXX_FLAGS "${larkspur_CPPFLAGS} ${larkspur_CXXFLAGS} ")
    string(PREPEND CMAKE_EXE_LINKER_FLAGS "${larkspur_LDFLAGS} ")
    string(PREPEND CMAKE_SHARED_LINKER_FLAGS "${larkspur_LDFLAGS} ")
    string(PREPEND CMAKE_MODULE_LINKER_FLAGS "${larkspur_LDFLAGS} ")

    # Debian's compiler links position-independent programs by default;
    # saying so keeps it true for a compiler that does not.
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  endif()
endif()
