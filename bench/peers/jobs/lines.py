def main():
    text = "\n".join(str(i) for i in range(1, 1000001))
    total = 0
    for row in text.split("\n"):
        total += int(row)
    print(total)


main()
