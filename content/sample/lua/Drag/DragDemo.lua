-- The drag demo: fruit to drag into a basket, a sticker to drag from the UI onto a board and a
-- pile of cards whose top one answers a tap. The scene is the template "Drag" of the bundle
-- mainapp/mainapp_drag.abx; the basket, the board and the cards are scene scripts of their own
-- (Drag/Basket, Drag/Board, Drag/Card) that receive the components' named messages. Once every
-- gesture of the shipped input has happened, the demo logs "Drag>> done" and ends the run.
local DragDemo = {}

local kBundle = "mainapp/mainapp_drag.abx"
local kFruit = {"apple", "pear", "plum", "lemon"}
local kGiveUpAfter = 30  -- seconds: a run whose input went elsewhere still ends

DragDemo.events = {}

local function log(text)
  Engine.Log.Info("Drag>> " .. text)
end
DragDemo.log = log

function DragDemo.Note(what)
  DragDemo.events[what] = true
  log(what)
end

local function finished()
  local e = DragDemo.events
  return Basket and Basket.count == 3 and e["back plum"] and e["gone lemon"] and e["drop Sticker board"]
      and e["tap Card3"]
end

local function watchFruit(name)
  local drag = Engine.SceneObject.Find(name):GetComponent("PimoSprite.SpriteDrag")
  drag.OnBeginDragAction:Add(function() log("pick " .. name) end)
  drag.OnEndDragAction:Add(function() log("release " .. name) end)
  drag.OnTweenBackAction:Add(function()
    DragDemo.Note((name == "lemon" and "gone " or "back ") .. name)
  end)
end

local function start(bundle)
  DragDemo.root = bundle:Instantiate("Drag")
  for _, name in ipairs(kFruit) do watchFruit(name) end
  local sticker = Engine.SceneObject.Find("Sticker"):GetComponent("PimoUGUI.UGUIDrag")
  sticker.OnBeginDragAction:Add(function() log("pick Sticker") end)
  log("ready")
  coroutine.start(function()
    local waited = 0
    while not finished() and waited < kGiveUpAfter do
      coroutine.wait(0.25)
      waited = waited + 0.25
    end
    coroutine.wait(0.5)
    log("done")
    Engine.Application.Quit()
  end)
end

-- Opens the demo in the running scene once its bundle has loaded.
function DragDemo.Open()
  log("opening")
  AssetBundleManager.Instance:LoadAsset(kBundle, start, function()
    Engine.Log.Error("Drag>> cannot load " .. kBundle)
  end)
end

return DragDemo
