"""Where each generated picture goes: a frame of one sprite sheet, a file of its own, or both."""


class Registry:
    def __init__(self):
        self.pictures = {}   # name -> Picture
        self.sheet_of = {}   # name -> sheet name or None
        self.as_file = {}    # name -> bool

    def add(self, name, picture, sheet=None, file=True):
        if name in self.pictures:
            raise ValueError("picture %s is made twice" % name)
        if sheet is None and not file:
            raise ValueError("picture %s goes nowhere" % name)
        self.pictures[name] = picture
        self.sheet_of[name] = sheet
        self.as_file[name] = file

    def sheets(self):
        out = {}
        for name, sheet in self.sheet_of.items():
            if sheet:
                out.setdefault(sheet, {})[name] = self.pictures[name]
        return out

    def files(self):
        return sorted(n for n, f in self.as_file.items() if f)
