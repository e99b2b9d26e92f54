local Objects = {}

function Objects.Spawn(name)
  return Engine.SceneObject.Create(name)
end

return Objects
