-- The basket (module style): counts the fruit dropped into it.
Basket = Basket or {}
Basket.count = 0
Basket.hovered = {}

local DragDemo = require "Drag.DragDemo"

function Basket.OnHover(fruit)
  local name = fruit:GetName()
  if Basket.hovered[name] then return end  -- the message repeats every frame of the drag
  Basket.hovered[name] = true
  DragDemo.log("hover " .. name .. " basket")
end

function Basket.OnDrop(fruit)
  Basket.count = Basket.count + 1
  DragDemo.log("drop " .. fruit:GetName() .. " basket")
  DragDemo.log("basket holds " .. Basket.count)
end
