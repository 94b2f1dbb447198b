# Installation: the program, its read-only data (fresh club files, help) under share/belvane,
# a desktop entry and an icon. An installed copy seeds a per-user program folder from
# share/belvane on its first start (src/ui/common/program_dir.cpp).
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
install(FILES ${PROJECT_SOURCE_DIR}/data/belvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/belvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
