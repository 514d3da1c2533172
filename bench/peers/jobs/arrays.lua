local numbers = {}
for i = 1, 1000000 do
  numbers["k" .. i] = i
end
local total = 0
for i = 1, 1000000 do
  total = total + numbers["k" .. i]
end
print(string.format("%d", total))
