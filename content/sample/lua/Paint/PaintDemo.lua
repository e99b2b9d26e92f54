-- The painting demo: a flower to bring out with a finger. Builds its own camera and canvas from
-- the bundle mainapp/mainapp_paint.abx, hands every touch to the painter and its progress
-- checker, and logs the progress as it changes. It never quits: the run's budget (or the player)
-- ends it.
local PaintDemo = {}

local kBundle = "mainapp/mainapp_paint.abx"
local kLayer = 8              -- only the demo's camera draws this layer
local kCameraDistance = 10    -- the canvas lies this far in front of the camera
local kLayerSize = 512        -- paint layer texels; 100 texels a world unit on the quad
local kCompleteAt = 0.95      -- progress from which the whole picture is shown

local state = {}

local function log(text)
  Engine.Log.Info("Paint>> " .. text)
end

local function makeCamera(root)
  local object = Engine.SceneObject.Create("PaintCamera")
  object:GetTransform():SetParent(root:GetTransform(), false)
  object:GetTransform().localPosition = Vector3.New(0, 0, -kCameraDistance)
  local camera = object:AddComponent("Camera")
  camera.orthographic = true
  camera.orthographicSize = 6.4
  camera.depth = 10
  camera.clearFlags = Engine.CameraClearFlags.SolidColor
  camera.backgroundColor = Color.New(0.55, 0.78, 0.95, 1)
  camera.cullingMask = 2 ^ kLayer
  return camera
end

local function makeCanvas(root, bundle)
  local object = Engine.SceneObject.Create("PaintCanvas")
  object:GetTransform():SetParent(root:GetTransform(), false)
  object.layer = kLayer
  object:AddComponent("MeshFilter")
  object:AddComponent("MeshRenderer").sharedMaterial = bundle:LoadMaterial("reveal.mat.json")
  local painter = object:AddComponent("PimoPaintV2.Painter")
  painter.paintType = PimoPaintV2.PaintType.Scribble
  painter.m_renderTexWidth = kLayerSize
  painter.m_renderTexHeight = kLayerSize
  painter.penMat = bundle:LoadMaterial("pen.mat.json")
  painter.canvasMat = object:GetComponent("MeshRenderer").sharedMaterial
  painter.sourceTex = bundle:LoadTexture("picture.png")
  painter.brushScale = 1
  painter:Init()
  -- Both build on the painter when they start, in the next frame.
  object:AddComponent("PimoPaintV2.ResizePainterQuad")
  local checker = object:AddComponent("PimoPaintV2.PainterProgressChecker")
  return painter, checker
end

local function reportProgress()
  local text = string.format("%.2f", state.checker.Progress)
  if text == state.lastProgress then return end
  state.lastProgress = text
  log("progress " .. text)
  if not state.complete and state.checker.Progress >= kCompleteAt then
    state.complete = true
    state.painter:ShowScribbleComplete()
    log("complete")
  end
end

local function onUpdate()
  if Engine.IsNull(state.painter) then return end
  if Engine.Input.GetMouseButton(0) then
    local mouse = Engine.Input.mousePosition
    local at = Vector3.New(mouse.x, mouse.y, kCameraDistance)
    state.painter:Drawing(at, state.camera, state.painter.renderTexture)
    state.checker:Drawing(at, state.camera)
    state.drawing = true
    reportProgress()
  elseif state.drawing then
    state.drawing = false
    state.painter:EndDraw()
    state.checker:EndDraw()
  end
end

local function start(bundle)
  local root = Engine.SceneObject.Create("PaintDemo")
  state.camera = makeCamera(root)
  state.painter, state.checker = makeCanvas(root, bundle)
  coroutine.start(function()
    coroutine.step()
    state.checker:SetDataByTexture(state.painter.sourceTex, state.painter.penMat:GetMainTexture(),
                                   state.painter.brushScale)
    UpdateBeat:Add(onUpdate)
    log("ready")
  end)
end

-- Opens the demo in the running scene once its bundle has loaded.
function PaintDemo.Open()
  log("opening")
  AssetBundleManager.Instance:LoadAsset(kBundle, start, function()
    Engine.Log.Error("Paint>> cannot load " .. kBundle)
  end)
end

return PaintDemo
