local total = 0
for i = 1, 1000000 do
  local text = tostring(i / 4)
  total = total + tonumber(text)
end
print(string.format("%d", total))
