def main():
    total = 0.0
    for i in range(1, 1000001):
        text = str(i / 4)
        total += float(text)
    print("%d" % total)


main()
