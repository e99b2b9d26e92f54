-- The pages demo: a picture book of five pages in a looping PageViewEx with its row of dots,
-- swiped by scripted drags: five swipes to the left go round to the first page again, one to the
-- right goes back to the last.
local DemoKit = require "Play.DemoKit"

local PagesDemo = {}
local kTag = "Pages"
local kBundle = "mainapp/mainapp_play.abx"
local kCentre = Vector2.New(360, 700)

-- One drag of `dx` pixels over `frames` frames, handed to the view as the event system would.
local function swipe(view, dx, frames)
  local e = Engine.PointerEventData.New()
  e.position = kCentre
  e.pressPosition = kCentre
  view:OnBeginDrag(e)
  for i = 1, frames do
    local at = Vector2.New(kCentre.x + dx * i / frames, kCentre.y)
    e.delta = at - e.position
    e.position = at
    view:OnDrag(e)
    coroutine.step()
  end
  view:OnEndDrag(e)
end

local function run(bundle)
  local root = bundle:Instantiate("Pages")
  local viewObject = root:GetTransform():Find("View"):GetSceneObject()
  local view = viewObject:GetComponent("PageViewEx")
  local dots = root:GetTransform():Find("Dots"):GetSceneObject():GetComponent("PageIndicator")
  view.content = root:GetTransform():Find("View/Content")
  view.pageIndicator = dots
  view:Init()
  coroutine.step()
  DemoKit.Log(kTag, "ready with " .. (view.totalPage + 1) .. " pages")
  for _, dx in ipairs({-380, -380, -380, -380, -380, 380}) do
    swipe(view, dx, 8)
    coroutine.wait(0.8)
    DemoKit.Log(kTag, "showing page " .. dots.currentIndex)
  end
  DemoKit.Finish(kTag)
end

function PagesDemo.Open()
  DemoKit.Open(kTag, kBundle, run)
end

return PagesDemo
