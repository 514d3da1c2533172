def main():
    numbers = {}
    for i in range(1, 1000001):
        numbers["k" + str(i)] = i
    total = 0
    for i in range(1, 1000001):
        total += numbers["k" + str(i)]
    print(total)


main()
