local x = "some text"
local n = -12
local total = 0
for i = 1, 1000000 do
  total = total + #x
  total = total + math.abs(n)
  if tonumber(x) ~= nil then
    total = total + 1
  end
end
print(string.format("%d", total))
