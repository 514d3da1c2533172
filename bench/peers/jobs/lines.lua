local rows = {}
for i = 1, 1000000 do
  rows[i] = i
end
local text = table.concat(rows, "\n")
local total = 0
for row in text:gmatch("[^\n]+") do
  total = total + tonumber(row)
end
print(string.format("%d", total))
