# What `make install` and `make package` put where. The game finds its assets relative to
# itself (<prefix>/games/../share/brightvale), so any prefix and DESTDIR work. Games go to
# games/, as Debian keeps them (/usr/games and /usr/local/games are on its PATH).
include(GNUInstallDirs)
set(BV_INSTALL_SHARE ${CMAKE_INSTALL_DATADIR}/brightvale)

install(TARGETS brightvale levelcheck RUNTIME DESTINATION games)
if(TARGET bv_webview)
  # A private program of the game: not on the PATH.
  install(TARGETS bv_webview RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/brightvale)
endif()

# The source assets the game reads; the art sources are baked, not read.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${BV_INSTALL_SHARE}
        REGEX "^${PROJECT_SOURCE_DIR}/assets/art(/.*)?$" EXCLUDE)
# The baked parts, whatever files the bakes produce; the review sheet stays in the build.
install(DIRECTORY ${BV_ATLAS_DIR}/ DESTINATION ${BV_INSTALL_SHARE}/atlas PATTERN contact_sheet.png EXCLUDE)
# Only the Ogg files: an older build tree may still hold the WAV files sounds once were.
install(DIRECTORY ${BV_SOUND_DIR}/ DESTINATION ${BV_INSTALL_SHARE}/sounds FILES_MATCHING PATTERN "*.ogg")
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/fonts/ DESTINATION ${BV_INSTALL_SHARE}/fonts)
install(FILES ${BV_ICON_DIR}/brightvale.png DESTINATION ${BV_INSTALL_SHARE}/icons)

# Desktop integration.
install(DIRECTORY ${BV_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/dist/brightvale.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/dist/brightvale.metainfo.xml ${CMAKE_BINARY_DIR}/dist/brightvale.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/brightvale.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants these two in every package.
set(bv_doc ${CMAKE_INSTALL_DATADIR}/doc/brightvale)
configure_file(${PROJECT_SOURCE_DIR}/dist/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/dist/changelog.gz
  COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/dist/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/dist/changelog
  VERBATIM)
add_custom_target(bv_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION ${bv_doc})

# --- the Debian package (make package) ----------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brightvale)
set(CPACK_PACKAGE_VENDOR Brightvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile-matching puzzle game")
set(CPACK_PACKAGE_DESCRIPTION
    "Floors of picture tiles are stacked on the board; every tapped tile moves\ninto a bar of seven slots and three of a picture vanish. A thousand levels,\nhelpers, a daily spin wheel, chests and achievements.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time rather than linked (engine/net/curl_library.h), so shlibdeps cannot see
# it; 7.85 brought CURLOPT_PROTOCOLS_STR.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brightvale Games <games@brightvale.example>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://brightvale.example/")
include(CPack)
