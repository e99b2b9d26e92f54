-- The mirror demo: a smiling card and a turning cube on a reflecting floor, from the bundle
-- mainapp/mainapp_mirror.abx, on layer 9 (the floor on 4) so that only the demo's camera and the
-- reflection show them. The floor mirrors the view of the demo's camera. Headless runs end
-- by themselves after kSeconds; a window stays until it is closed.
local MirrorDemo = {}

local kBundle = "mainapp/mainapp_mirror.abx"
local kSeconds = 2
local kTurnPerSecond = 40  -- degrees

local function log(text)
  Engine.Log.Info("Mirror>> " .. text)
end

local function child(root, name)
  return root:GetTransform():Find(name):GetSceneObject()
end

local function start(bundle)
  local root = bundle:Instantiate("MirrorScene")
  local mirror = child(root, "Floor"):GetComponent("VexMirrorReflection")
  mirror.copyCamera = child(root, "MirrorCamera"):GetComponent("Camera")
  local cube = child(root, "Cube"):GetTransform()
  local angle = 30
  UpdateBeat:Add(function()
    angle = angle + kTurnPerSecond * Time.deltaTime
    cube.localEulerAngles = Vector3.New(0, angle, 0)
  end)
  log("ready")
  if Engine.Application.quitAfterSeconds < 0 then return end
  coroutine.start(function()
    coroutine.wait(kSeconds)
    log("done")
    Engine.Application.Quit()
  end)
end

-- Opens the demo in the running scene once its bundle has loaded.
function MirrorDemo.Open()
  log("opening")
  AssetBundleManager.Instance:LoadAsset(kBundle, start, function()
    Engine.Log.Error("Mirror>> cannot load " .. kBundle)
  end)
end

return MirrorDemo
