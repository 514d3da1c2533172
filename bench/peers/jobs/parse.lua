local terms = string.rep("1+", 4999999) .. "1"
print(load("return " .. terms)())
