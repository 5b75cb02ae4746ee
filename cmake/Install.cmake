# What `cmake --install` (and so the package) puts on the system: the
# program, its desktop entry and its icon in the hicolor theme. The static
# libraries, the tests and the benchmarks stay in the build folder.
include(GNUInstallDirs)

install(TARGETS larkspur RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The entry carries the program's version from the project, so that there is
# one place to change it.
configure_file(${PROJECT_SOURCE_DIR}/resources/larkspur.desktop.in
               ${PROJECT_BINARY_DIR}/larkspur.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/larkspur.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach(size IN ITEMS 16 32 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME larkspur.png)
endforeach()
