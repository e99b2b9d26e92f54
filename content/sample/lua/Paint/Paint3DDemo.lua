-- The 3D painting demo: a cake to decorate with a finger. Builds its camera and the cake (mesh,
-- collider and material from the bundle mainapp/mainapp_paint.abx), hands every touch to the 3D
-- painter (which finds the cake by a ray) and the texture coordinate under it to the completion
-- checker, and logs the progress as it changes. After three strokes the cake is done and, in a
-- headless run, the game quits once it has lingered (`--quit-after`).
local Json = require "cjson.Json"

local DemoKit = require "Play.DemoKit"

local Paint3DDemo = {}

local kBundle = "mainapp/mainapp_paint.abx"
local kLayer = DemoKit.layer
local kStrokes = 3            -- strokes that decorate the cake
local kBrushSize = 0.03       -- the checker's brush radius in texture coordinates

local state = {}

local function log(text)
  Engine.Log.Info("Paint3D>> " .. text)
end

local function makeCamera(root)
  local object = Engine.SceneObject.Create("Paint3DCamera")
  object:GetTransform():SetParent(root:GetTransform(), false)
  object:GetTransform().localPosition = Vector3.New(0, 0, -10)
  local camera = object:AddComponent("Camera")
  camera.orthographic = true
  camera.orthographicSize = 2.2
  camera.depth = 10
  camera.clearFlags = Engine.CameraClearFlags.SolidColor
  camera.backgroundColor = Color.New(0.62, 0.82, 0.74, 1)
  camera.cullingMask = 2 ^ kLayer
  return camera
end

-- The cake's geometry is a text entry written by content/sample/art/MakePaintPictures.py.
local function loadMesh(bundle)
  local data = Json.Decode(bundle:LoadText("cake.mesh.json"))
  local vertices, uv = {}, {}
  for i, v in ipairs(data.vertices) do vertices[i] = Vector3.New(v[1], v[2], v[3]) end
  for i, t in ipairs(data.uv) do uv[i] = Vector2.New(t[1], t[2]) end
  local mesh = Engine.Mesh.New()
  mesh.vertices = vertices
  mesh.uv = uv
  mesh.triangles = data.triangles
  mesh:RecalculateNormals()
  mesh:RecalculateBounds()
  return mesh
end

local function makeCake(root, bundle)
  local object = Engine.SceneObject.Create("Cake")
  object:GetTransform():SetParent(root:GetTransform(), false)
  object:GetTransform().localRotation = Quaternion.Euler(-20, 0, 0)  -- the lid shows
  object.layer = kLayer
  local mesh = loadMesh(bundle)
  object:AddComponent("MeshFilter").sharedMesh = mesh
  local renderer = object:AddComponent("MeshRenderer")
  renderer.sharedMaterial = Engine.Material.Copy(bundle:LoadMaterial("cake.mat.json"))
  local collider = object:AddComponent("MeshCollider")
  collider.sharedMesh = mesh
  local painter = object:AddComponent("PimoPaint.Paint3D")
  painter.paintType = PimoPaint.PaintType.Scribble
  painter.useVectorGraphic = false  -- stamps: the first touch of a stroke already leaves paint
  painter.m_renderTexWidth = 512
  painter.m_renderTexHeight = 256
  painter.penMat = Engine.Material.Copy(bundle:LoadMaterial("pen.mat.json"))
  painter.canvasMat = renderer.sharedMaterial
  painter.sourceTex = bundle:LoadTexture("cake.png")
  painter.brushScale = 0.8
  local checker = object:AddComponent("PimoPaint.PaintCompleteChecker3D")
  checker._brushSize = kBrushSize
  checker._tex = painter.sourceTex
  checker._autoInit = true  -- builds its points from the picture's alpha when it starts
  return painter, checker, collider
end

local logProgress = DemoKit.ProgressLog("Paint3D")

local function reportProgress()
  logProgress(state.checker.Progress)
end

local function finish()
  log("done after " .. kStrokes .. " strokes")
  DemoKit.QuitAfterLinger()
end

local function onUpdate()
  if Engine.IsNull(state.painter) then return end
  if Engine.Input.GetMouseButton(0) then
    local mouse = Engine.Input.mousePosition
    local at = Vector3.New(mouse.x, mouse.y, 0)
    state.painter:Drawing(at, state.camera)
    local ray = state.camera:ScreenPointToRay(at)
    local hit = Engine.Physics.Raycast(ray.origin, ray.direction)
    if hit and hit.collider == state.collider then
      state.checker:Drawing(hit.textureCoord)
    else
      state.checker:EndDraw()
    end
    state.drawing = true
    reportProgress()
  elseif state.drawing then
    state.drawing = false
    state.painter:EndDraw()
    state.checker:EndDraw()
    state.strokes = state.strokes + 1
    if state.strokes == kStrokes then finish() end
  end
end

local function start(bundle)
  local root = Engine.SceneObject.Create("Paint3DDemo")
  state.strokes = 0
  state.camera = makeCamera(root)
  state.painter, state.checker, state.collider = makeCake(root, bundle)
  coroutine.start(function()
    coroutine.step()  -- the painter and the checker start in the next frame
    state.painter:Init()
    UpdateBeat:Add(onUpdate)
    log("ready with " .. string.format("%.2f", state.checker.Progress) .. " painted")
  end)
end

function Paint3DDemo.Open()
  log("opening")
  AssetBundleManager.Instance:LoadAsset(kBundle, start, function()
    Engine.Log.Error("Paint3D>> cannot load " .. kBundle)
  end)
end

return Paint3DDemo
