-- The game's entry: the host runs this file once the launch has finished, then calls Main.
local Game = {}

local function child(root, path)
  return root:GetTransform():Find(path):GetSceneObject()
end

-- The label shows the score, in the font of the package's Resources folder (named without its
-- extension).
function Game.ShowScore(label, score)
  local text = label:GetComponent("Text")
  if not text then
    text = label:AddComponent("Text")
    text.font = Engine.Font.LoadResource("wqy-microhei")
    text.fontSize = 48
    text.alignment = Engine.TextAnchor.MiddleCenter
    text.color = Engine.Color.New(0.15, 0.2, 0.35, 1)
  end
  text.text = "Score: " .. score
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
