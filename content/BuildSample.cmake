# Builds the sample's packaged content and its content-server folder with our own pack tools.
# Run by content/CMakeLists.txt as: cmake -DSPROUT=<sprout> -DSRC=<content/sample> -DOUT=<build>/sample
# [-DSIGNING_KEY=<private key>] -P
foreach(var SPROUT SRC OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildSample.cmake needs -D${var}=...")
  endif()
endforeach()

function(sprout_tool)
  execute_process(COMMAND ${SPROUT} ${ARGN} RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " args)
    message(FATAL_ERROR "sprout ${args} failed (${rc})")
  endif()
endfunction()

# One store tree: mainapp/<bundle>.abx from each folder of asset sources, mainappraw/ as it is,
# lua/ from the script bundles already built into the package.
# <out>/<folder>.abx from each folder of asset sources under <sources>.
function(pack_bundles sources out)
  file(GLOB bundles LIST_DIRECTORIES true ${sources}/*)
  foreach(bundle ${bundles})
    if(IS_DIRECTORY ${bundle})
      get_filename_component(name ${bundle} NAME)
      sprout_tool(pack bundle ${bundle} ${out}/${name}.abx)
    endif()
  endforeach()
endfunction()

function(stage_tree sources tree)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree}/mainapp ${tree}/mainappraw ${tree}/lua)
  pack_bundles(${sources}/mainapp ${tree}/mainapp)
  # The folder's manifest bundle, named after the folder: each bundle load reads it first.
  sprout_tool(pack manifest ${tree}/mainapp ${tree}/mainapp/mainapp)
  file(COPY ${sources}/mainappraw/ DESTINATION ${tree}/mainappraw)
  file(GLOB lua_bundles ${OUT}/package/lua/*.abx)
  file(COPY ${lua_bundles} DESTINATION ${tree}/lua)
endfunction()

file(READ ${SRC}/package/config.json config)
string(JSON wrap_version GET ${config} wrapVersion)

set(stage ${OUT}/stage)
# Packaged content: the sources as they are.
stage_tree(${SRC} ${stage}/packaged)
# The server's version: the sources with content/sample/update laid over them.
file(REMOVE_RECURSE ${stage}/updated-sources)
file(COPY ${SRC}/mainapp ${SRC}/mainappraw DESTINATION ${stage}/updated-sources)
# COPY_FILE always copies: file(COPY) would skip an override stamped in the same second.
file(GLOB_RECURSE overrides RELATIVE ${SRC}/update ${SRC}/update/*)
foreach(file ${overrides})
  get_filename_component(dir ${stage}/updated-sources/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${SRC}/update/${file} ${stage}/updated-sources/${file})
endforeach()
stage_tree(${stage}/updated-sources ${stage}/updated)

sprout_tool(pack listing ${stage}/packaged ${OUT}/package/mainapp.txt)
foreach(folder lua mainapp mainappraw)
  sprout_tool(pack package ${stage}/packaged ${OUT}/package/${folder}.zip ${folder})
endforeach()

file(REMOVE_RECURSE ${OUT}/server)
sprout_tool(pack server ${stage}/updated ${OUT}/server --version ${wrap_version})

# The sample sub-app, installed by the game from the server: garden.zip (its bundles under garden/
# and its script bundle under lua/), its zip meta file and its listing, beside mainapp.txt in every
# version folder.
set(garden ${stage}/garden)
file(REMOVE_RECURSE ${garden})
file(MAKE_DIRECTORY ${garden}/garden ${garden}/lua)
pack_bundles(${SRC}/subapps/garden/garden ${garden}/garden)
sprout_tool(pack manifest ${garden}/garden ${garden}/garden/garden)
sprout_tool(pack lua ${SRC}/subapps/garden/lua ${garden}/lua)
file(REMOVE ${garden}/lua/.built)
sprout_tool(pack package ${garden} ${stage}/garden.zip garden lua)
sprout_tool(pack listing ${garden} ${stage}/garden.txt)
file(MD5 ${stage}/garden.zip garden_md5)
file(SIZE ${stage}/garden.zip garden_size)
file(WRITE ${stage}/garden.zip.txt "${garden_md5}|${garden_size}")
file(GLOB_RECURSE version_listings ${OUT}/server/*/mainapp.txt)
foreach(listing ${version_listings})
  get_filename_component(version_folder ${listing} DIRECTORY)
  file(COPY ${stage}/garden.zip ${stage}/garden.zip.txt ${stage}/garden.txt DESTINATION ${version_folder})
endforeach()

# Signed with the build's listing key when there is one, so the host verifies what it updates from.
if(SIGNING_KEY)
  sprout_tool(pack sign ${OUT}/server --key ${SIGNING_KEY})
endif()
