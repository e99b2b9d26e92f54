-- The board (module style): a 2D target for the UI sticker.
Board = Board or {}

local DragDemo = require "Drag.DragDemo"

function Board.OnDrop(sticker)
  DragDemo.Note("drop " .. sticker:GetName() .. " board")
end
