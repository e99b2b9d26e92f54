-- The garden sub-app: its own scene content from its own bundle, then back to the main app.
local GardenMain = {}
local kBundle = "garden/garden_assets.abx"
local kStaySeconds = 1.5

local function back()
  Engine.Log.Info("Garden>> back to the main app")
  Engine.SceneManager.LoadScene("Loading")
end

function GardenMain.Enter()
  Engine.Log.Info("Garden>> entered the garden sub-app")
  AssetBundleManager.Instance:LoadAsset(kBundle, function(bundle)
    bundle:Instantiate("GardenScene")
    Engine.Log.Info("Garden>> flowers planted")
    coroutine.start(function()
      coroutine.wait(kStaySeconds)
      back()
    end)
  end, function()
    Engine.Log.Error("Garden>> the bundle " .. kBundle .. " is missing")
    back()
  end)
end

return GardenMain
