def main():
    count = 100000
    text = ",".join(str(i) for i in range(1, count + 1))
    items = text.split(",")
    total = 0
    for i in range(count):
        total += int(items[i])
    print(total)


main()
