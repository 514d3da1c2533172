local rows = {}
for i = 1, 100000 do
  rows[i] = "a,b," .. i .. ",c"
end
local text = table.concat(rows, "\n")
local total = 0
for row in text:gmatch("[^\n]+") do
  local third = row:match("^[^,]*,[^,]*,([^,]*)")
  total = total + tonumber(third)
end
print(string.format("%d", total))
