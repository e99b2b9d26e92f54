-- The game's entry: the host runs this file once the launch has finished, then calls Main.
local Game = {}

local function child(root, path)
  return root:GetTransform():Find(path):GetSceneObject()
end

-- The label shows the score. TEXT: no text component is bound yet; when `Engine.Text` is in
-- docs/LUA_API.md, replace this with
--   label:AddComponent("Text").text = "Score: " .. score
function Game.ShowScore(label, score)
  Engine.Log.Info("Game>> score " .. score)
end

function Main()
  -- The launch page stays up until the game takes it down.
  local launch = Engine.SceneObject.Find("Launch")
  if launch then Engine.SceneObject.Destroy(launch) end
  -- A bundle is named by its file under the content store; a template by its name, without extension.
  AssetBundleManager.Instance:LoadAsset("mainapp/mainapp_game.abx", function(bundle)
    local root = bundle:Instantiate("Game")
    local label = child(root, "Label")
    -- The score lives in the key-value store, so it survives the next start.
    local store = SQLiteExtension.SQLite.Instance
    local score = store:GetValue("Game", "score", 0)
    Game.ShowScore(label, score)
    child(root, "Button"):GetComponent("Button").clicked:Add(function()
      score = score + 1
      store:SetValue("Game", "score", score)
      Game.ShowScore(label, score)
    end)
    Engine.Log.Info("Game>> shown")
  end)
end
