-- The frame-animation demo (`--scene frames`): a character walks across the screen cycling
-- through the four frames of its atlas (hero.data.json, written by `sprout pack frames` from
-- hero.xml), while a second one stands still changing colour and brightness.
local DemoKit = require "Play.DemoKit"

local FramesDemo = {}

local kBundle = "mainapp/mainapp_frames.abx"
local kSeconds = 4
local kFrameSeconds = 0.12
local kTints = {Color.New(1, 1, 1, 1), Color.New(1, 0.6, 0.6, 1), Color.New(0.6, 1, 0.7, 1), Color.New(0.6, 0.75, 1, 1)}
local function log(text) DemoKit.Log("Frames", text) end

local state = {}

local function character(root, atlas, name, x, y, scale)
  local object = Engine.SceneObject.Create(name)
  object:GetTransform():SetParent(root:GetTransform(), false)
  object:GetTransform().localPosition = Vector3.New(x, y, 0)
  object:GetTransform().localScale = Vector3.New(scale, scale, 1)
  object.layer = DemoKit.layer
  local frame = object:AddComponent("PimoBones2D.SpriteFrame")
  frame.pivot = Vector2.New(0.5, 0)
  frame.textureFrames = atlas
  frame.frameName = "walk_0"
  return object, frame
end

local function onUpdate()
  if Engine.IsNull(state.walker) then return end
  local t = Time.time - state.startTime
  local index = math.floor(t / kFrameSeconds) % 4
  if index ~= state.shown then
    state.shown = index
    state.walkerFrame.frameName = "walk_" .. index
  end
  state.walker:GetTransform().localPosition = Vector3.New(-3 + (t * 1.6) % 6, -2.5, 0)

  local tint = math.floor(t / 1) % #kTints + 1
  if tint ~= state.tint then
    state.tint = tint
    state.posingFrame.color = kTints[tint]
    state.posingFrame:UpdateFrame()
    log("colour " .. tint)
  end
  state.posingFrame.brightness = 0.5 + 0.5 * math.sin(t * 3)
end

local function start(bundle)
  local atlas = PimoBones2D.TextureFrames.Load(bundle, "hero.data.json")
  if not atlas then
    Engine.Log.Error("Frames>> the atlas hero.data.json does not load")
    return
  end
  local root = Engine.SceneObject.Create("FramesDemo")
  DemoKit.FlatCamera(root, Color.New(0.80, 0.92, 0.85, 1))
  state.walker, state.walkerFrame = character(root, atlas, "walker", -3, -2.5, 2)
  state.posing, state.posingFrame = character(root, atlas, "posing", 0, 1, 3)
  state.posingFrame.frameName = "walk_2"
  state.startTime = Time.time
  UpdateBeat:Add(onUpdate)
  log("ready")
  coroutine.wait(kSeconds)
  log("done")
  DemoKit.QuitAfterLinger()
end

function FramesDemo.Open()
  DemoKit.Open("Frames", kBundle, start)
end

return FramesDemo
