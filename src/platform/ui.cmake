# Qt part of the platform layer: message boxes, file dialogs, shell, clock,
# display, the application object, the embedded HTML view, help binding,
# single instance, the report folder and the MDI frame's Window commands.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XRANDR REQUIRED IMPORTED_TARGET xrandr x11)

add_library(platform_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/QtServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HtmlView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HtmlHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MdiChild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MdiFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MdiFrame.h
  ${CMAKE_CURRENT_LIST_DIR}/MdiChild.h
  ${CMAKE_CURRENT_LIST_DIR}/QtServices.h
  ${CMAKE_CURRENT_LIST_DIR}/Application.h
  ${CMAKE_CURRENT_LIST_DIR}/HtmlView.h
  ${CMAKE_CURRENT_LIST_DIR}/HtmlHelp.h
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.h)
target_link_libraries(platform_ui
  PUBLIC platform_core Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::PrintSupport Qt6::WebEngineWidgets
  PRIVATE PkgConfig::XRANDR)

# The help viewer, loaded at run time by name like the platform's own.
pkg_check_modules(CHMLIB IMPORTED_TARGET chm)
if(NOT CHMLIB_FOUND)
  find_library(CHM_LIBRARY chm)
  find_path(CHM_INCLUDE_DIR chm_lib.h)
endif()
if(CHMLIB_FOUND OR (CHM_LIBRARY AND CHM_INCLUDE_DIR))
  add_library(hhctrl MODULE
    ${CMAKE_CURRENT_LIST_DIR}/helpviewer/ChmFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/helpviewer/HelpViewer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/helpviewer/HtmlHelpA.cpp)
  target_link_libraries(hhctrl PRIVATE platform_core pellworth_options Qt6::Widgets)
  if(CHMLIB_FOUND)
    target_link_libraries(hhctrl PRIVATE PkgConfig::CHMLIB)
  else()
    target_include_directories(hhctrl PRIVATE ${CHM_INCLUDE_DIR})
    target_link_libraries(hhctrl PRIVATE ${CHM_LIBRARY})
  endif()
  set_target_properties(hhctrl PROPERTIES CXX_VISIBILITY_PRESET hidden)

endif()

# Test doubles: the scripted services, and a stand-in that only records the
# help calls.
add_library(platform_testing INTERFACE ${CMAKE_CURRENT_LIST_DIR}/testing/FakeServices.h)
target_link_libraries(platform_testing INTERFACE platform_ui)

add_library(hhctrl_recorder MODULE ${CMAKE_CURRENT_LIST_DIR}/testing/HelpRecorder.cpp)
target_link_libraries(hhctrl_recorder PRIVATE platform_core pellworth_options)
set_target_properties(hhctrl_recorder PROPERTIES CXX_VISIBILITY_PRESET hidden)
