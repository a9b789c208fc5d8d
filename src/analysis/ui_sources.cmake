# The Qt files of the analysis window, built into the UI library
# pellworth_app by src/shell/CMakeLists.txt.
set(ANALYSIS_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ChildForm.h
  ${CMAKE_CURRENT_LIST_DIR}/ChildForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChildFormLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChildFormGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChildFormTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/ChildFormTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormLook.h
  ${CMAKE_CURRENT_LIST_DIR}/UpDown.h
  ${CMAKE_CURRENT_LIST_DIR}/UpDown.cpp)
# The form's pictures (the road diagram of the geometry box).
qt_add_resources(ANALYSIS_UI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis.qrc)
