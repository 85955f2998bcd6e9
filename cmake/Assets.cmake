# Build-time assets: fonts copied from the system, art baked from SVG, sounds synthesised.
# Each step is a script that only redoes what changed, so an unchanged tree bakes nothing.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(QV_ASSET_STAMPS)
foreach(step fonts art sounds)
  set(script "${CMAKE_SOURCE_DIR}/tools/${step}/bake.py")
  if(EXISTS "${script}")
    add_custom_target(assets_${step}
      COMMAND Python3::Interpreter "${script}" --out "${QV_RESOURCES_DIR}"
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
      COMMENT "Baking ${step} into resources/"
      VERBATIM)
    list(APPEND QV_ASSET_STAMPS assets_${step})
  endif()
endforeach()
add_custom_target(assets ALL DEPENDS ${QV_ASSET_STAMPS})
add_dependencies(quorvandell assets)
