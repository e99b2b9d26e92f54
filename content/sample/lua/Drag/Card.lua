-- A card of the pile (class style): only the top one under the finger hears the tap.
local DragDemo = require "Drag.DragDemo"

local Card = {}
Card.__index = Card

function Card.New()
  return setmetatable({}, Card)
end

function Card:Awake(go)
  self.go = go
end

function Card:OnClick(touch)
  DragDemo.Note("tap " .. self.go:GetName())
end

return Card
