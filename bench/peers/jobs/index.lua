local count = 100000
local pieces = {}
for i = 1, count do
  pieces[i] = i
end
local text = table.concat(pieces, ",")
local items = {}
for item in text:gmatch("[^,]+") do
  items[#items + 1] = item
end
local total = 0
for i = 1, count do
  total = total + tonumber(items[i])
end
print(string.format("%d", total))
