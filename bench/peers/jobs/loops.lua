local total = 0
for i = 1, 1000 do
  for j = 1, 10000 do
    total = total + j
  end
end
print(string.format("%d", total))
