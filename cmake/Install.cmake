# Installation: the program, its read-only data (fresh club files, help, the picture and voice
# packages) under share/belvane, a desktop entry, AppStream metainfo and icons; and a Debian
# package of all that by CPack. An installed copy seeds a per-user program folder with the
# club files from share/belvane on its first start and reads the packages where they are
# (src/ui/common/program_dir.cpp, src/ui/packages/packages.cpp).
include(GNUInstallDirs)

# The help documents are also placed beside the program in the build tree.
set(BELVANE_HELP_SOURCE ${PROJECT_SOURCE_DIR}/data/help)
file(GLOB_RECURSE BELVANE_HELP_FILES CONFIGURE_DEPENDS ${BELVANE_HELP_SOURCE}/*)
set(BELVANE_HELP_STAMP ${PROJECT_BINARY_DIR}/generated/help_files.stamp)
add_custom_command(
  OUTPUT ${BELVANE_HELP_STAMP}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BELVANE_HELP_SOURCE} ${BELVANE_PROGRAM_DIR}/help
  COMMAND ${CMAKE_COMMAND} -E touch ${BELVANE_HELP_STAMP}
  DEPENDS ${BELVANE_HELP_FILES}
  COMMENT "Placing the help documents next to the program")
add_custom_target(help_files ALL DEPENDS ${BELVANE_HELP_STAMP})

if(NOT TARGET belvane)
  return()
endif()

set(BELVANE_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/belvane)
install(TARGETS belvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Installed club files are always fresh ones, never those played in the build folder.
if(TARGET clubgen)
  set(BELVANE_INSTALL_CLUB_DIR ${PROJECT_BINARY_DIR}/install-data)
  add_custom_command(
    OUTPUT ${BELVANE_INSTALL_CLUB_DIR}/Belvane.clb ${BELVANE_INSTALL_CLUB_DIR}/Belvane.net
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BELVANE_INSTALL_CLUB_DIR}
    COMMAND clubgen ${BELVANE_INSTALL_CLUB_DIR}
    DEPENDS clubgen
    COMMENT "Making the club files to install")
  add_custom_target(install_club_files ALL
                    DEPENDS ${BELVANE_INSTALL_CLUB_DIR}/Belvane.clb
                            ${BELVANE_INSTALL_CLUB_DIR}/Belvane.net)
  install(FILES ${BELVANE_INSTALL_CLUB_DIR}/Belvane.clb ${BELVANE_INSTALL_CLUB_DIR}/Belvane.net
          DESTINATION ${BELVANE_DATA_DESTINATION})
endif()

install(DIRECTORY ${BELVANE_HELP_SOURCE}/ DESTINATION ${BELVANE_DATA_DESTINATION}/help)
get_property(BELVANE_PACKAGE_PATHS GLOBAL PROPERTY BELVANE_PACKAGE_PATHS)
install(FILES ${BELVANE_PACKAGE_PATHS} DESTINATION ${BELVANE_DATA_DESTINATION})
install(FILES ${PROJECT_SOURCE_DIR}/data/org.belvane.Belvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/org.belvane.Belvane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/belvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
get_property(BELVANE_ICON_PNG GLOBAL PROPERTY BELVANE_ICON_PNG)
if(BELVANE_ICON_PNG)
  install(FILES ${BELVANE_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()

# The Debian package: `cpack -G DEB` in the build folder. Its dependencies are the runtime
# package list of scripts/install-deps.sh.
execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/install-deps.sh --list runtime
                OUTPUT_VARIABLE BELVANE_RUNTIME_PACKAGES OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "\n" ", " BELVANE_DEB_DEPENDS "${BELVANE_RUNTIME_PACKAGES}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME belvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Belvane developers <belvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four-handed partnership card game of the Sixty-Six family")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${BELVANE_DEB_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
