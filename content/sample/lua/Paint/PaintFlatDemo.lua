-- The flat painting demo: a rainbow to bring out through a round window, with the older flat
-- painter (which builds its own quad and materials from two shaders) and its completion checker
-- on a prepared check record (rainbow-check.data.json, written from the picture's and the mask's
-- alpha by content/sample/art/MakePaintPictures.py). Logs the progress as it changes; after three
-- strokes it is done and, in a headless run, quits once it has lingered (`--quit-after`).
local DemoKit = require "Play.DemoKit"

local PaintFlatDemo = {}

local kBundle = "mainapp/mainapp_paint.abx"
local kLayer = DemoKit.layer
local kCameraDistance = 10
local kStrokes = 3

local state = {}

local function log(text)
  Engine.Log.Info("PaintFlat>> " .. text)
end

local function makeCamera(root)
  -- 160 pixels a unit: the 400-texel picture is 640 pixels wide.
  return DemoKit.FlatCamera(root, Color.New(0.36, 0.55, 0.82, 1), 4)
end

local function makeCanvas(root, bundle)
  local object = Engine.SceneObject.Create("FlatCanvas")
  object:GetTransform():SetParent(root:GetTransform(), false)
  object.layer = kLayer
  local painter = object:AddComponent("PimoPaint.RenderTexturePainter")
  painter.paintType = PimoPaint.PaintType.Scribble
  painter.paintShader = bundle:LoadAsset("Paint/FlatPaint.shader", "shader")
  painter.scribbleShader = bundle:LoadAsset("Paint/FlatScribble.shader", "shader")
  painter.sourceTexture = bundle:LoadTexture("rainbow.png")
  painter.maskTexture = bundle:LoadTexture("window.png")
  painter.penTex = bundle:LoadTexture("brush.png")
  painter.canvasColor = Color.New(0.99, 0.97, 0.9, 1)  -- the paper inside the window
  painter.m_cullMode = 0
  painter.brushScale = 0.6  -- bands a little apart, so each stroke shows
  painter:Init()
  local checker = object:AddComponent("PimoPaint.PaintCompleteChecker")
  checker.checkData = PimoPaint.ScribbleCheckData.FromJson("rainbow-check.data.json",
                                                          bundle:LoadText("rainbow-check.data.json"))
  return painter, checker
end

local logProgress = DemoKit.ProgressLog("PaintFlat")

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
    local at = Vector3.New(mouse.x, mouse.y, kCameraDistance)
    state.painter:Drawing(at, state.camera)
    state.checker:Drawing(at, state.camera)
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
  local root = Engine.SceneObject.Create("PaintFlatDemo")
  state.strokes = 0
  state.camera = makeCamera(root)
  state.painter, state.checker = makeCanvas(root, bundle)
  coroutine.start(function()
    coroutine.step()  -- the checker starts in the next frame: it finds the painter and resets
    UpdateBeat:Add(onUpdate)
    log("ready with " .. state.checker.Progress .. " painted")
  end)
end

function PaintFlatDemo.Open()
  log("opening")
  AssetBundleManager.Instance:LoadAsset(kBundle, start, function()
    Engine.Log.Error("PaintFlat>> cannot load " .. kBundle)
  end)
end

return PaintFlatDemo
