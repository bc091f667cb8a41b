# The Debian packages of `make package` (the `package` preset), one per
# install component, made by CPack's DEB generator from the same install
# rules as `cmake --install`:
#   zebcore      -> libzebcore1     the shared library
#   zebcore-dev  -> libzebcore-dev  header, zebcore.pc, the CMake package
#   zebtool      -> zebtool         the command line and its man page
#   zebedit      -> zebedit         the editor, its menu entry, icon, file type
#   python       -> python3-zeb     the module zeb for the system's python3
# Dependencies on system libraries come from dpkg-shlibdeps; those between
# our own packages are exact versions, since they are built together.
if(NOT ZEB_BUILD_EDITOR OR NOT ZEB_BUILD_PYTHON)
  message(FATAL_ERROR "The Debian packages need the editor (Qt 6) and the Python module (pybind11)")
endif()
set(ZEB_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ZEB_DEB_MAINTAINER "zeb maintainers <maintainers@users.noreply.c-seed-b4c9ef49.example>")

find_program(ZEB_HELP2MAN help2man REQUIRED)  # called by zebtool-man.sh
find_program(ZEB_GZIP gzip REQUIRED)

# The man page of zebtool, made from its --help, --version and the help of
# each command.
set(ZEB_ZEBTOOL_MAN ${CMAKE_CURRENT_BINARY_DIR}/packaging/zebtool.1)
add_custom_command(OUTPUT ${ZEB_ZEBTOOL_MAN}.gz
  COMMAND ${ZEB_PACKAGING_DIR}/zebtool-man.sh $<TARGET_FILE:zebtool> ${ZEB_ZEBTOOL_MAN}.gz
  DEPENDS zebtool ${ZEB_PACKAGING_DIR}/zebtool-man.sh
  COMMENT "Writing the man page of zebtool"
  VERBATIM)
add_custom_target(zebtool_man ALL DEPENDS ${ZEB_ZEBTOOL_MAN}.gz)
install(FILES ${ZEB_ZEBTOOL_MAN}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT zebtool)

# Every package carries the copyright file and the changelog in its own doc
# folder, as Debian's policy asks.
string(TIMESTAMP ZEB_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${ZEB_PACKAGING_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${ZEB_GZIP} -9nc ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog
          > ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog)
add_custom_target(zeb_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)

set(ZEB_DEB_COMPONENTS zebcore zebcore-dev zebtool zebedit python)
# The library's package is named after its SONAME's major version.
set(ZEB_DEB_NAME_zebcore libzebcore${PROJECT_VERSION_MAJOR})
set(ZEB_DEB_NAME_zebcore-dev libzebcore-dev)
set(ZEB_DEB_NAME_zebtool zebtool)
set(ZEB_DEB_NAME_zebedit zebedit)
set(ZEB_DEB_NAME_python python3-zeb)
foreach(component IN LISTS ZEB_DEB_COMPONENTS)
  set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${ZEB_DEB_NAME_${component}})
  install(FILES ${ZEB_PACKAGING_DIR}/copyright DESTINATION ${doc} COMPONENT ${component})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc} COMPONENT ${component})
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${ZEB_DEB_NAME_${component}})
endforeach()

# The editor's menu entry, icon and the file type of the databases it opens.
# The system's triggers refresh the menu, icon and file-type caches: no
# maintainer script is needed.
install(FILES ${ZEB_PACKAGING_DIR}/zebedit.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT zebedit)
install(FILES ${ZEB_PACKAGING_DIR}/icons/zebedit.svg
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps COMPONENT zebedit)
install(FILES ${ZEB_PACKAGING_DIR}/zebedit-database.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages COMPONENT zebedit)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/packaging/zebedit.1.gz
  COMMAND ${ZEB_GZIP} -9nc ${ZEB_PACKAGING_DIR}/zebedit.1 > ${CMAKE_CURRENT_BINARY_DIR}/packaging/zebedit.1.gz
  DEPENDS ${ZEB_PACKAGING_DIR}/zebedit.1)
add_custom_target(zebedit_man ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/zebedit.1.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/zebedit.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT zebedit)

set(CPACK_PACKAGE_NAME zeb)
set(CPACK_PACKAGE_VENDOR "zeb maintainers")
set(CPACK_PACKAGE_CONTACT "${ZEB_DEB_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZEB_DEB_COMPONENTS})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEB_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The library package's control files: its shlibs (a program built against
# 1.x needs 1.x with at least the calls of the version it was built with)
# and the ldconfig trigger, in place of maintainer scripts.
configure_file(${ZEB_PACKAGING_DIR}/libzebcore/shlibs.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/libzebcore/shlibs @ONLY)
set(CPACK_DEBIAN_ZEBCORE_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_BINARY_DIR}/packaging/libzebcore/shlibs ${ZEB_PACKAGING_DIR}/libzebcore/triggers)

set(CPACK_DEBIAN_ZEBCORE_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_ZEBCORE-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_ZEBTOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_ZEBEDIT_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)

# Our own packages: libzebcore.so.1 is in no installed package when the
# others are made, so dpkg-shlibdeps finds it in the build and cannot name
# its package; these lines do.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/zebcore)
# python3 writes the module's byte code beside it: python3-zeb compiles it on
# install and removes it before removal, its only maintainer scripts.
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
  ${ZEB_PACKAGING_DIR}/python3-zeb/postinst ${ZEB_PACKAGING_DIR}/python3-zeb/prerm)

set(CPACK_COMPONENT_ZEBCORE-DEV_DEPENDS zebcore)
set(CPACK_COMPONENT_ZEBTOOL_DEPENDS zebcore)
set(CPACK_COMPONENT_ZEBEDIT_DEPENDS zebcore)
set(CPACK_COMPONENT_PYTHON_DEPENDS zebcore)
# The module is built for this python3's version only.
math(EXPR next_minor "${Python_VERSION_MINOR} + 1")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
  "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), python3 (<< ${Python_VERSION_MAJOR}.${next_minor})")

set(CPACK_COMPONENT_ZEBCORE_DESCRIPTION "storage library for the game's binary database files
The library loads a database file of the game (a directory of tables of
bit-packed fixed-size records with check words) into memory, reads and
writes field values, adds, removes, deletes and undeletes records, looks
records up by value, checks a whole database and writes it back with correct
check words, through a C API.")
set(CPACK_COMPONENT_ZEBCORE-DEV_DESCRIPTION "storage library for the game's database files - development files
The header zebcore.h of the library's C API, the link libzebcore.so, the
pkg-config file zebcore.pc and the CMake package zebcore (find_package(zebcore)
and the target zebcore::zebcore).")
set(CPACK_COMPONENT_ZEBTOOL_DESCRIPTION "command line for the game's database files
zebtool exports a table to CSV, TSV, JSON or a workbook, imports values back
all or nothing, reads and sets cells, adds, removes, deletes and undeletes
records, checks a file, compares, patches and merges files. It reads and
writes exactly as the editor zebedit does.")
set(CPACK_COMPONENT_ZEBEDIT_DESCRIPTION "editor for the game's database files
A one-window editor: open a database file, pick a table, see every record in
a grid, edit cells, add and remove records, find and replace, undo, import
and export spreadsheets, compare and patch files. Every change is saved at
once through a safe whole-file replacement.")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Python module for the game's database files
The module zeb reads and writes the game's database files from scripts and
notebooks with the same cell texts, input rules, writer lock and safe save
as the editor zebedit and the command line zebtool.")

include(CPack)
