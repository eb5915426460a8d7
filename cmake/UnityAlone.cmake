# Files compiled alone even where their target is built in unity batches
# (project_unity_batches): each defines, in its unnamed namespace, a helper
# or constant of the same name as another file of its target, or includes
# system headers whose names clash with the platform layer's own.
include_guard(GLOBAL)

set(PROJECT_UNITY_ALONE
  game/app/lists/test_play_list_drawing.cpp
  game/app/lists/test_play_list_wait.cpp
  game/data/database/database_operations.cpp
  game/interpreter/database/db_insert_remove_command.cpp
  game/interpreter/input/key_input_command.cpp
  game/interpreter/precompile/db_operation_precompile.cpp
  game/interpreter/precompile/variable_operation_precompile.cpp
  game/interpreter/screen/picture_command_request.cpp
  game/interpreter/system/internet_command.cpp
  game/interpreter/variables/extended_variable_command.cpp
  game/interpreter/variables/variable_commands.cpp
  game/pictures/picture_move_erase.cpp
  game/pictures/picture_shapes.cpp
  game/pictures/text/text_code_effects.cpp
  game/pictures/windows/choice_window.cpp
  game/save/character_state_save.cpp
  game/save/picture_list_save.cpp
  game/scene/characters/character_motion.cpp
  game/scene/characters/character_placement.cpp
  game/scene/drawing/extended_tile_layers.cpp
  game/scene/frame/map_transfer.cpp
  game/scene/map/map_music.cpp
  game/scene/map/map_zoom.cpp
  game/scene/map/screen_shake.cpp
  game/scene/routes/route_arguments.cpp
  game/shell/input/input_pad.cpp
  game/shell/system/steam_stats.cpp
  game/shell/text/control_code_text.cpp
  game/shell/text/text_bytes.cpp
  game/shell/text/text_control_codes.cpp
  library/core/text/RzTextNumber.cpp
  library/core/window/RzWindowStyle.cpp
  library/file/archive/RzArchive_AccessResolve.cpp
  library/font/draw/RzFontTextureGlyph.cpp
  library/font/faces/RzFontWinGlyph.cpp
  library/font/handles/RzFontDataHandle.cpp
  library/font/text/RzFontLayout.cpp
  library/graphics/RzGraphicsGraph.cpp
  library/graphics/RzGraphicsScreenMode.cpp
  library/graphics/d3d11/draw/RzGraphicsD3D11_Normal3DSetup.cpp
  library/graphics/d3d11/draw/RzGraphicsD3D11_Shapes.cpp
  library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.cpp
  library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Objects.cpp
  library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Pipeline.cpp
  library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Reapply.cpp
  library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Shading.cpp
  library/graphics/d3d11/texture/RzGraphicsD3D11_Readback.cpp
  library/graphics/d3d11/texture/RzGraphicsD3D11_ShadowMap.cpp
  library/graphics/d3d11/texture/RzGraphicsD3D11_TextureTransfer.cpp
  library/graphics/d3d9/draw/RzGraphicsD3D9_DrawStateSend.cpp
  library/graphics/d3d9/draw/RzGraphicsD3D9_Reapply2DBaseState.cpp
  library/graphics/d3d9/draw/RzGraphicsD3D9_VertexArrayDraw.cpp
  library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.cpp
  library/graphics/d3d9/program/RzGraphicsD3D9_ModelShaders.cpp
  library/graphics/d3d9/texture/RzGraphicsD3D9_TextureFill.cpp
  library/graphics/d3d9/texture/RzGraphicsD3D9_UserBuffers.cpp
  library/graphics/filter/d3d9/RzImageFilterD3D9_Blur.cpp
  library/graphics/filter/d3d9/RzImageFilterD3D9_Colour.cpp
  library/graphics/filter/d3d9/RzImageFilterD3D9_Run.cpp
  library/graphics/graph/RzGraphLoad.cpp
  library/graphics/graph/RzGraphLoadJob.cpp
  library/graphics/graph/RzGraphWrite.cpp
  library/image/base/RzBaseImageDxt.cpp
  library/image/loading/RzImageDds.cpp
  library/image/memimg/RzMemImgTransfer.cpp
  library/image/rasteriser/RzMemImgRotateBlit.cpp
  library/image/savers/RzImageDib.cpp
  library/image/savers/RzImageSaveBmp.cpp
  library/input/RzInputWin_Keyboard.cpp
  library/model/RzModelRendererD3D9.cpp
  library/model/d3d9/RzModelD3D9_TextureStages.cpp
  library/movie/theora/RzTheoraThread.cpp
  library/movie/win/RzMovieWinMfOpen.cpp
  library/sound/convert/RzSoundConvertAcm.cpp
  library/sound/convert/RzSoundConvertMF.cpp
  library/sound/convert/RzSoundConvertOpus.cpp
  platform/directx/d3d9/d3d9_recording_shaders.cpp
  platform/mediafoundation/source_reader.cpp
  platform/win32/files/folder_watch.cpp
  platform/win32/input/text_events.cpp
  platform/win32/windows/desktop.cpp
  platform/winsock/posix_socket.cpp
  platform/winsock/sockets.cpp
)

# Called once, after the last target is defined.
function(project_unity_alone)
  foreach(file IN LISTS PROJECT_UNITY_ALONE)
    # The property belongs to the folder whose CMakeLists.txt made the target.
    get_filename_component(folder "${PROJECT_SOURCE_DIR}/${file}" DIRECTORY)
    while(NOT EXISTS "${folder}/CMakeLists.txt")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
    set_source_files_properties("${PROJECT_SOURCE_DIR}/${file}" DIRECTORY "${folder}"
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
