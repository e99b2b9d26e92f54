-- The particle demo: a gravity burst fired again and again and a radial swirl in the scene, and
-- sparkles inside a UI panel, all from the bundle mainapp/mainapp_particles.abx. Headless runs end
-- by themselves after about kSeconds; a window stays until it is closed.
local ParticlesDemo = {}

local kBundle = "mainapp/mainapp_particles.abx"
local kBurstEvery = 1.2   -- seconds between bursts
local kSeconds = 3        -- a headless run quits after this long

local function log(text)
  Engine.Log.Info("Particles>> " .. text)
end

local function start(bundle)
  local root = bundle:Instantiate("Particles")
  bundle:Instantiate("Sparkles")
  local burst = root:GetTransform():Find("Burst"):GetSceneObject():GetComponent("PimoParticle2D.Particle2DSystem")
  coroutine.start(function()
    coroutine.step()  -- the emitters are made when their components start
    log("ready")
    local elapsed = 0
    while true do
      burst:Play()
      log("burst")
      coroutine.wait(kBurstEvery)
      elapsed = elapsed + kBurstEvery
      if elapsed >= kSeconds and Engine.Application.quitAfterSeconds >= 0 then
        log("done")
        Engine.Application.Quit()
        return
      end
    end
  end)
end

-- Opens the demo in the running scene once its bundle has loaded.
function ParticlesDemo.Open()
  log("opening")
  AssetBundleManager.Instance:LoadAsset(kBundle, start, function()
    Engine.Log.Error("Particles>> cannot load " .. kBundle)
  end)
end

return ParticlesDemo
