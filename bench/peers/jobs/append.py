def main():
    text = ""
    for _ in range(1000000):
        text += "x"
    print(len(text))


main()
