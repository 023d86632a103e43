# What `cmake --install` puts on the system, and the Debian package cpack
# builds from it (`cpack -G DEB`).
include(GNUInstallDirs)

install(TARGETS quarvel quarvel-pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Manual pages go in compressed, as Debian keeps them.
find_program(QUARVEL_GZIP gzip REQUIRED)
foreach(page quarvel.1 quarvel-pack.1)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${QUARVEL_GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/man/${page} > ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/man/${page})
  list(APPEND QUARVEL_MAN_PAGES ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${QUARVEL_MAN_PAGES})
install(FILES ${QUARVEL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/data/quarvel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/quarvel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/quarvel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quarvel.png)
endforeach()
# The header plug-in authors compile against, once it is part of the tree.
if(EXISTS ${CMAKE_SOURCE_DIR}/include/quarvel/plugin.h)
  install(FILES ${CMAKE_SOURCE_DIR}/include/quarvel/plugin.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quarvel)
endif()
# The demo, as an archive without a runtime: `quarvel` plays it.
install(FILES ${CMAKE_BINARY_DIR}/examples/tour/tour.quarvel
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quarvel/examples)

set(CPACK_PACKAGE_NAME quarvel)
set(CPACK_PACKAGE_VENDOR "Quarvel Player")
set(CPACK_PACKAGE_CONTACT "Quarvel Player developers <quarvel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Player for page-based multimedia publications")
set(CPACK_PACKAGE_DESCRIPTION
    "Quarvel Player plays page-based multimedia publications: a runtime with an\n"
    "archive appended that holds the publication's definition and resources.\n"
    "It comes with quarvel-pack, which writes, lists and extracts such archives.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Picture formats, fonts and the MIDI bank the player finds at run time.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, timgm6mb-soundfont, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine, xdg-utils")
include(CPack)
