def main():
    text = "\n".join("a,b,%d,c" % i for i in range(1, 100001))
    total = 0
    for row in text.split("\n"):
        total += int(row.split(",")[2])
    print(total)


main()
