# The library as a distribution packages it, put in place by `cmake --install`:
#   component zebcore      libzebcore.so.1 and its real file (zebcore.dll)
#   component zebcore-dev  the libzebcore.so link (the import library),
#                          include/zebcore.h, pkgconfig/zebcore.pc and the
#                          CMake package zebcore (target zebcore::zebcore)
# Only the library and its header: the engine and the other static libraries
# it is made of stay inside it and are neither installed nor exported.
include(CMakePackageConfigHelpers)

set(ZEB_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zebcore)

install(TARGETS zebcore EXPORT zebcoreTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT zebcore
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT zebcore NAMELINK_COMPONENT zebcore-dev
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT zebcore-dev
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT zebcore-dev
  # The include folder named on the imported target too, for CMake versions
  # that predate header sets.
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT zebcoreTargets NAMESPACE zebcore:: DESTINATION ${ZEB_CMAKE_PACKAGE_DIR} COMPONENT zebcore-dev)
# find_package(zebcore 1) takes any 1.x: calls are only added within a major
# version.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/zebcoreConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zebcoreConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/zebcoreConfigVersion.cmake
  DESTINATION ${ZEB_CMAKE_PACKAGE_DIR} COMPONENT zebcore-dev)

# zebcore.pc finds the prefix from its own place (pkg-config's pcfiledir), so
# that the installed tree works wherever it is moved; a folder given as an
# absolute path stays that path.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ZEB_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(ZEB_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH up "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
  string(REGEX REPLACE "/$" "" up "${up}")
  set(ZEB_PC_PREFIX "\${pcfiledir}/${up}")
  set(ZEB_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(ZEB_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(ZEB_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/zebcore.pc.in ${CMAKE_CURRENT_BINARY_DIR}/zebcore.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zebcore.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT zebcore-dev)
