# The Debian package (CPack's DEB generator) and what a desktop needs.
#
# Two install layouts from one build: component `local` is the flat folder
# that ./run.sh installs into (programs, templates and data side by side);
# component `deb` is the system layout of the package: programs under
# /usr/lib/iron-harvester/, the launcher /usr/bin/iron-harvester, and the
# desktop entry, AppStream metainfo and icons named by one application id.
#
#   cmake --build build && (cd build && cpack)   # build/iron-harvester_VERSION_amd64.deb

set(RV_APP_ID "jp.ironharvester.IronHarvester")
set(RV_LAUNCHER "iron-harvester")
set(RV_PROGRAM_FOLDER "lib/iron-harvester")
# The date of this release, for the metainfo, the manual page and the changelog.
set(RV_RELEASE_DATE "2026-12-13")
set(RV_RELEASE_DATE_RFC2822 "Sun, 13 Dec 2026 12:00:00 +0000")

# The program names its desktop entry by the same id.
target_compile_definitions(RVMain PRIVATE RV_APP_ID="${RV_APP_ID}")

set(RV_PKG_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(RV_PKG_OUT ${CMAKE_BINARY_DIR}/packaging)

configure_file(${RV_PKG_DIR}/${RV_APP_ID}.desktop.in ${RV_PKG_OUT}/${RV_APP_ID}.desktop @ONLY)
configure_file(${RV_PKG_DIR}/${RV_APP_ID}.metainfo.xml.in ${RV_PKG_OUT}/${RV_APP_ID}.metainfo.xml @ONLY)
configure_file(${RV_PKG_DIR}/iron-harvester.1.in ${RV_PKG_OUT}/iron-harvester.1 @ONLY)
configure_file(${RV_PKG_DIR}/changelog.in ${RV_PKG_OUT}/changelog @ONLY)

# Debian wants the manual page and the changelog compressed, without a
# time stamp in the gzip header.
find_program(RV_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${RV_PKG_OUT}/iron-harvester.1.gz ${RV_PKG_OUT}/changelog.gz
  COMMAND ${RV_GZIP} -9nkf ${RV_PKG_OUT}/iron-harvester.1 ${RV_PKG_OUT}/changelog
  DEPENDS ${RV_PKG_OUT}/iron-harvester.1 ${RV_PKG_OUT}/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(package_docs ALL DEPENDS ${RV_PKG_OUT}/iron-harvester.1.gz ${RV_PKG_OUT}/changelog.gz)

# The launcher: a relative link, so that the program finds its folder from
# its own file.
file(CREATE_LINK ../${RV_PROGRAM_FOLDER}/RVMain ${RV_PKG_OUT}/${RV_LAUNCHER} SYMBOLIC)

install(TARGETS ${RV_PACKAGED_TARGETS} DESTINATION ${RV_PROGRAM_FOLDER} COMPONENT deb)
if(RV_DATA_FILES)
  install(FILES ${RV_DATA_FILES} DESTINATION ${RV_PROGRAM_FOLDER} COMPONENT deb)
endif()
install(FILES ${RV_PKG_OUT}/${RV_LAUNCHER} DESTINATION bin COMPONENT deb)
install(FILES ${RV_PKG_OUT}/${RV_APP_ID}.desktop DESTINATION share/applications COMPONENT deb)
install(FILES ${RV_PKG_OUT}/${RV_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT deb)
install(FILES ${RV_PKG_DIR}/icons/${RV_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps COMPONENT deb)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${RV_PKG_DIR}/icons/${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ${RV_APP_ID}.png COMPONENT deb)
endforeach()
install(FILES ${RV_PKG_OUT}/iron-harvester.1.gz DESTINATION share/man/man1 COMPONENT deb)
install(FILES ${RV_PKG_DIR}/copyright ${RV_PKG_OUT}/changelog.gz DESTINATION share/doc/iron-harvester COMPONENT deb)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME iron-harvester)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Iron Harvester team")
set(CPACK_PACKAGE_CONTACT "Iron Harvester team <team@ironharvester.jp>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "race cards and deviation scores of Japanese horse racing")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Iron Harvester (アイアンハーベスター) is the main window and start-up hub of a\n"
  "Japanese horse-racing analysis suite: it keeps the deviation scores of four\n"
  "indices up to date, detects the weekly switch of the data and backs up, and\n"
  "shows the race card of a chosen day. It comes with demo stand-ins of the\n"
  "suite's data manager, resident process and race viewer.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Only the system layout goes into the package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
include(CPack)
