# What `cmake --install` (and so the package) puts on the system: the
# program, its manual page, its desktop entry, its icon in the hicolor theme,
# and the copyright file and changelog in its documentation folder. The static
# libraries, the tests and the benchmarks stay in the build folder.
include(GNUInstallDirs)

install(TARGETS larkspur RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The entry and the manual page carry the program's version from the project,
# so that there is one place to change it.
configure_file(${PROJECT_SOURCE_DIR}/resources/larkspur.desktop.in
               ${PROJECT_BINARY_DIR}/larkspur.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/larkspur.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach(size IN ITEMS 16 32 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME larkspur.png)
endforeach()

# Debian keeps manual pages and changelogs compressed with gzip -9, without a
# name or time stamp inside, so that the same file gives the same bytes.
find_program(LARKSPUR_GZIP gzip REQUIRED)
set(larkspur_docs ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/docs/larkspur.1.in ${larkspur_docs}/source/larkspur.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${larkspur_docs}/source/changelog COPYONLY)
set(larkspur_gzipped)
foreach(name IN ITEMS larkspur.1 changelog)
  # gzip replaces the file it compresses, so it works on a copy.
  add_custom_command(
    OUTPUT ${larkspur_docs}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${larkspur_docs}/source/${name} ${larkspur_docs}/${name}
    COMMAND ${LARKSPUR_GZIP} -9nf ${larkspur_docs}/${name}
    DEPENDS ${larkspur_docs}/source/${name}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND larkspur_gzipped ${larkspur_docs}/${name}.gz)
endforeach()
add_custom_target(larkspur_docs ALL DEPENDS ${larkspur_gzipped})

install(FILES ${larkspur_docs}/larkspur.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${larkspur_docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
