def main():
    total = 0
    for i in range(1, 1001):
        for j in range(1, 10001):
            total += j
    print(total)


main()
