# cmake -DSRC=<content/sample> -DSAMPLE=<build>/sample -DOUT=<corpus root> -P SeedCorpora.cmake
foreach(var SRC SAMPLE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "SeedCorpora.cmake needs -D${var}=")
  endif()
endforeach()

function(seed target)
  file(MAKE_DIRECTORY ${OUT}/${target})
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME)
    string(MD5 tag ${file})
    string(SUBSTRING ${tag} 0 8 tag)
    file(COPY_FILE ${file} ${OUT}/${target}/${tag}-${name} ONLY_IF_DIFFERENT)
  endforeach()
endfunction()

function(seed_text target name text)
  file(MAKE_DIRECTORY ${OUT}/${target})
  file(WRITE ${OUT}/${target}/${name} "${text}")
endfunction()

set(server ${SAMPLE}/server/file/zq904/ios/test/2)
file(GLOB listings ${server}/mainapp.txt ${SAMPLE}/package/mainapp.txt)
file(GLOB metas ${server}/*.zip.txt)
file(GLOB_RECURSE jsons ${SRC}/*.json)
file(GLOB_RECURSE pngs ${SRC}/*.png)
file(GLOB bundles ${server}/mainapp/*.abx)
file(GLOB lua_bundles ${server}/lua/*.abx)
file(GLOB texts ${SRC}/mainappraw/*.txt)
file(GLOB_RECURSE shaders ${SRC}/*.shader)

seed(listing ${listings})
seed(shader ${shaders})
seed_text(shader macros.shader "#define A1 A0 A0\n#define A2 A1 A1\n#define A3 A2 A2\nvoid main() { A3; }\n")
seed(zip_meta ${metas})
seed(records ${jsons})
seed_text(records remote.json
  "{\"urls\": [{\"url\": \"http://a/\", \"slash\": \"/\", \"suffix\": \"\"}], \"test_urls\": []}")
seed_text(records microphone.json "{\"state\":\"OK\",\"volume\":42,\"error\":\"\"}")
seed_text(records profile.json
  "{\"isCN\": false, \"bannerWidth\": 640, \"showAd\": {\"2720\": true}, \"messages\": [{\"frame\": 3, \"message\": \"m\"}]}")
seed_text(csv table.csv "id,name,score\r1,\"a, b\",3\r\n2,\"quote \"\"x\"\"\",4\r")
seed(template ${jsons})
seed(bundle ${bundles} ${lua_bundles})
seed(lua_bundle ${lua_bundles})
seed(image ${pngs})
seed(codec ${texts} ${listings})
seed_text(atlas ui.xml
  "<?xml version=\"1.0\"?><TextureAtlas imagePath=\"ui.png\"><SubTexture name=\"ui/btn\" x=\"0\" y=\"0\" width=\"20\" height=\"10\"/><sprite name=\"s\" x=\"1.5\" y=\"2\" width=\"3\" height=\"4\"/></TextureAtlas>")
seed_text(frame_atlas hero.xml
  "<TextureAtlas imagePath=\"hero.png\"><SubTexture name=\"walk_0\" x=\"0\" y=\"0\" width=\"20\" height=\"30\" frameX=\"-2\" frameY=\"-1\" frameWidth=\"24\" frameHeight=\"32\"/><SubTexture name=\"walk_1\" x=\"20\" y=\"0\" width=\"30\" height=\"20\" rotated=\"true\"/></TextureAtlas>")
file(GLOB frame_atlases ${SRC}/mainapp/*/*.data.json)
seed(frame_atlas ${frame_atlases})
seed_text(store_path plain "mainapp/mainapp_comm.abx")
seed_text(store_path dots "a/../../b")
seed_text(store_path spaces "lua/my file #1.abx")

# The bundle index seeds are the sample bundles' own bundle.json files.
file(MAKE_DIRECTORY ${OUT}/bundle_index)
set(scratch ${OUT}/.unpack)
foreach(bundle ${bundles} ${lua_bundles})
  file(REMOVE_RECURSE ${scratch})
  file(MAKE_DIRECTORY ${scratch})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${bundle} bundle.json WORKING_DIRECTORY ${scratch}
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(NOT failed AND EXISTS ${scratch}/bundle.json)
    get_filename_component(name ${bundle} NAME_WE)
    file(COPY_FILE ${scratch}/bundle.json ${OUT}/bundle_index/${name}.json)
  endif()
endforeach()
file(REMOVE_RECURSE ${scratch})
seed_text(exception_parser file.txt
  "Game.Scripts.Painter.Draw (int x) (at Assets/Scripts/Painter.cs:42)\nGame.Main.Update () (at Game/Main.cs:7)\n")
seed_text(exception_parser plain.txt "Lua.Main.Start ()\nLua.Main.Update (dt)\n\nN.T.M () (at /<filename unknown>:0)")
seed_text(exception_parser lua.txt
  "Comm/Main.lua:3: boom\nstack traceback:\n\t[C]: in function 'error'\n\tComm/Main.lua:3: in function 'Start'\n\t(tail call): ?")
seed_text(particle_config burst.json
  "{\"maxParticles\": 400, \"isLooop\": false, \"lifespan\": 1.4, \"speed\": 420, \"gravityY\": -700, \"startColor\": [1, 0.85, 0.3, 1]}")
seed_text(particle_config radial.json
  "{\"emitterType\": \"RADIAL\", \"maxRadius\": 230, \"minRadius\": 15, \"rotatePerSecond\": 2.4, \"lifespan\": 2.2}")
seed_text(particle_config extremes.json
  "{\"maxParticles\": 99999, \"lifespan\": 1e-30, \"lifespanVariance\": 1e30, \"startSize\": -5, \"emitAngle\": 1e38}")
