local MathUtil = {}

function MathUtil.Clamp(v, lo, hi)
  if v < lo then return lo end
  if v > hi then return hi end
  return v
end

function MathUtil.Midpoint(a, b)
  return (a + b) * 0.5
end

return MathUtil
