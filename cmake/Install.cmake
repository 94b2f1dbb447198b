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

# Two components, one Debian package each: `belvane` (the game, in the games folder as Debian
# places games) and `belvane-club` (the club web service and its command-line client).
set(BELVANE_GAME_BINDIR games CACHE STRING "Where the game's executable is installed, below the prefix")
set(BELVANE_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/belvane)
install(TARGETS belvane RUNTIME DESTINATION ${BELVANE_GAME_BINDIR} COMPONENT belvane)
foreach(tool belvane-club belvane-online)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT belvane-club)
  endif()
endforeach()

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
          DESTINATION ${BELVANE_DATA_DESTINATION} COMPONENT belvane)
endif()

install(DIRECTORY ${BELVANE_HELP_SOURCE}/ DESTINATION ${BELVANE_DATA_DESTINATION}/help COMPONENT belvane)
get_property(BELVANE_PACKAGE_PATHS GLOBAL PROPERTY BELVANE_PACKAGE_PATHS)
install(FILES ${BELVANE_PACKAGE_PATHS} DESTINATION ${BELVANE_DATA_DESTINATION} COMPONENT belvane)
# The radio's station list, copied into a new user folder with the club files.
install(FILES ${PROJECT_SOURCE_DIR}/data/ZelRadio.rad DESTINATION ${BELVANE_DATA_DESTINATION} COMPONENT belvane)
install(FILES ${PROJECT_SOURCE_DIR}/data/org.belvane.Belvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT belvane)
install(FILES ${PROJECT_SOURCE_DIR}/data/org.belvane.Belvane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT belvane)
install(FILES ${PROJECT_SOURCE_DIR}/data/belvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT belvane)
get_property(BELVANE_ICON_PNG GLOBAL PROPERTY BELVANE_ICON_PNG)
if(BELVANE_ICON_PNG)
  install(FILES ${BELVANE_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
          COMPONENT belvane)
endif()

# Manual pages and the Debian changelog, compressed as Debian wants them (gzip -9n: no name,
# no time stamp, so that two builds give the same bytes); the copyright file as it is.
set(BELVANE_DOC_DIR ${PROJECT_BINARY_DIR}/install-data/doc)
set(BELVANE_COMPRESSED)
foreach(source man/belvane.6 man/belvane-club.1 man/belvane-online.1 debian/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${BELVANE_DOC_DIR}/${name}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BELVANE_DOC_DIR}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/${source} > ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${source}
    COMMENT "Compressing ${name}")
  list(APPEND BELVANE_COMPRESSED ${output})
endforeach()
add_custom_target(belvane_install_docs ALL DEPENDS ${BELVANE_COMPRESSED})
install(FILES ${BELVANE_DOC_DIR}/belvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT belvane)
install(FILES ${BELVANE_DOC_DIR}/belvane-club.1.gz ${BELVANE_DOC_DIR}/belvane-online.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT belvane-club)
foreach(component belvane belvane-club)
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${component})
  install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${doc} COMPONENT ${component})
  install(FILES ${BELVANE_DOC_DIR}/changelog.gz DESTINATION ${doc} RENAME changelog.Debian.gz
          COMPONENT ${component})
  # lintian's overrides, each with its reason written above it.
  install(FILES ${PROJECT_SOURCE_DIR}/data/debian/lintian/${component}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/ASSETS.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/belvane
        COMPONENT belvane)

# The Debian packages: `cpack -G DEB` in the build folder (tests/packaging checks them with
# lintian). dpkg-shlibdeps finds the libraries the programs link; the lists below name only
# what it cannot see: Qt's plugins and translations, the synthesizer of the menu music and its
# soundfont, the SQL driver of the club.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME belvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Belvane developers <developers@belvane.org>")
set(CPACK_PACKAGE_VENDOR "The Belvane developers")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL belvane belvane-club)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_BELVANE_PACKAGE_NAME belvane)
set(CPACK_DEBIAN_BELVANE_PACKAGE_SECTION games)
set(CPACK_DEBIAN_BELVANE_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-image-formats-plugins, qt6-translations-l10n, fluidsynth, timgm6mb-soundfont")
set(CPACK_DEBIAN_BELVANE_PACKAGE_RECOMMENDS
    "qt6-wayland, fonts-comic-neue, fonts-liberation2, fonts-dejavu-core, fonts-droid-fallback, belvane-club")
set(CPACK_DEBIAN_BELVANE_PACKAGE_SUGGESTS "fonts-nanum, fonts-noto-cjk")
set(CPACK_COMPONENT_BELVANE_DESCRIPTION
    "four-handed partnership card game of the Sixty-Six family
A trick-taking card game for four players in two fixed partnerships,
played with 24 cards from nine to ace. Trump is chosen after the first
three cards, a king or queen led from a marriage announces 20 or 40, and a
deal ends as soon as a partnership has 66 points.
.
Play with a partner against two computer players, with friends on the
local network, or online on a club (see the belvane-club package). The
game keeps five player records per club file, a local top ten and a
history of finished games, in ten languages.")

set(CPACK_DEBIAN_BELVANE-CLUB_PACKAGE_NAME belvane-club)
set(CPACK_DEBIAN_BELVANE-CLUB_PACKAGE_SECTION net)
set(CPACK_DEBIAN_BELVANE-CLUB_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_BELVANE-CLUB_PACKAGE_SUGGESTS "libqt6sql6-psql, postgresql-client")
set(CPACK_COMPONENT_BELVANE-CLUB_DESCRIPTION
    "club web service of the Belvane card game
The web service that the Belvane game uses for player accounts, rated
games, the world top ten, statistics, chat, news and the online
tournament, with the tournament's game tables; on SQLite or PostgreSQL.
.
The package also holds belvane-online, a command-line client that runs one
operation of the game's web client against a club.")
include(CPack)
