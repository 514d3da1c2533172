def is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def main():
    x = "some text"
    n = -12
    total = 0
    for i in range(1, 1000001):
        total += len(x)
        total += abs(n)
        if is_number(x):
            total += 1
    print(total)


main()
