#!/usr/bin/env python3
"""scftool's sheets and data files as the game engines themselves import them:
Phaser 3 and PixiJS 8 through their own loaders in headless Chromium, Godot 3
headless, and libGDX's atlas format by spine-core's reader. Each check lists
what the engine got wrong; the broken data files (a frame shifted one pixel,
two frames swapped) show that every check can fail.

Usage: engines_test.py --scftool SCFTOOL --packages FOLDER [--godot GODOT]
                       [unittest arguments, e.g. PhaserTest]
FOLDER holds node_modules (scripts/engine-packages.sh). Exits 77 (skipped),
saying why, when a tool is missing.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path[:0] = [os.path.join(HERE, "..", "web"), os.path.join(ROOT, "web")]
import devtools  # noqa: E402
import native  # noqa: E402
import serve  # noqa: E402

SKIPPED = 77
OPTIONS = None
# Every scale and aspect the rectangles must follow, on both backgrounds.
CASES = [(scale, aspect, background) for scale in (1, 3) for aspect in ("square", "4:3")
         for background in ("black", "transparent")]
FRAME_MS = 200
PLAYED_MS = 3400  # the sixteen views and the first again


def sprite_record():
    """examples/asymmetric.SCF, whose sixteen frames all differ, with the
    flag's white window drawn in black (value 16): a drawn black cell."""
    with open(os.path.join(ROOT, "examples", "asymmetric.SCF"), "rb") as f:
        record = bytearray(f.read())
    for column in range(10, 13):
        for row in range(8, 13):
            record[41 + 30 * column + row] = 16
    return bytes(record)


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


class Case:
    """One sheet and its data file of each kind, in a folder of its own."""

    def __init__(self, folder, scale, aspect, background, apart=False):
        self.name = f"scale {scale}, {aspect}, {background}" + (", apart" if apart else "")
        self.folder, self.scale, self.aspect, self.background = folder, scale, aspect, background
        # Apart: the sheet and its data files in folders side by side.
        self.sheet, self.data_folder = ("art/views.png", "data/") if apart else ("views.png", "")
        for made in (folder, os.path.join(folder, "art"), os.path.join(folder, "data")):
            os.makedirs(made)
        with open(os.path.join(folder, "test.SCF"), "wb") as f:
            f.write(sprite_record())
        for kind in ("json", "tres", "atlas"):
            self.scftool("frames", "test.SCF", "-o", self.sheet, "--data", self.data(kind),
                         "--scale", str(scale), "--aspect", aspect, "--background", background,
                         "--force")
        self.width, self.height = png_size(self.path(self.sheet))
        # How the data files name the sheet.
        self.sheet_named = os.path.relpath(self.sheet, self.data_folder or ".")
        # Where the frames are by the sheet's own shape, not by any data file.
        self.frame_width, self.frame_height = self.width // 4, self.height // 4
        self.rects = [[(k % 4) * self.frame_width, (k // 4) * self.frame_height,
                       self.frame_width, self.frame_height] for k in range(16)]

    def path(self, name):
        return os.path.join(self.folder, name)

    def data(self, kind):
        return f"{self.data_folder}views.{kind}"

    def scftool(self, *args):
        subprocess.run([OPTIONS.scftool, *args], cwd=self.folder, check=True,
                       stdout=subprocess.DEVNULL)

    def read(self, name):
        with open(self.path(name)) as f:
            return f.read()

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)


def break_data(case, kind, how):
    """The data file with frame 5 shifted one pixel right, or frames 3 and 4
    swapped, as a hand edit or a wrong exporter would leave it."""
    text = case.read(case.data(kind))
    pattern = {
        "json": r'"frame": \{ "x": (\d+), "y": (\d+)',
        "tres": r"region = Rect2\( (\d+), (\d+)",
        "atlas": r"xy: (\d+), (\d+)",
    }[kind]
    found = list(re.finditer(pattern, text))
    assert len(found) == 16, kind
    if how == "shifted":
        x = found[5]
        text = text[:x.start(1)] + str(int(x.group(1)) + 1) + text[x.end(1):]
    else:
        third, fourth = found[3], found[4]
        text = (text[:third.start()] + fourth.group(0) + text[third.end():fourth.start()] +
                third.group(0) + text[fourth.end():])
    case.write(case.data(kind), text)


def played_problems(played, start_ms=0):
    """What is wrong with [time in ms, frame shown] at each change: the views
    0, 1, ..., 15, 0 in order, each about 200 ms after the one before."""
    problems = []
    shown = [frame for _, frame in played]
    if shown[:17] != list(range(16)) + [0]:
        problems.append(f"played {shown[:17]}")
    times = [time for time, _ in played[:17]]
    for before, after in zip(times, times[1:]):
        if abs(after - before - FRAME_MS) > 25:
            problems.append(f"a view shown {after - before:.0f} ms, not {FRAME_MS}")
            break
    if times and abs(times[0] - start_ms) > 25:
        problems.append(f"the first view at {times[0]:.0f} ms")
    return problems


# Shared by the two browser checks: the sheet's cells as the browser decodes
# the PNG, and a canvas read back as RGBA.
PAGE_HELPERS = """
const loadScript = (src) => new Promise((done, failed) => {
  const script = document.createElement('script');
  script.src = src;
  script.onload = done;
  script.onerror = () => failed(new Error(src));
  document.head.append(script);
});
const readCanvas = (canvas, width, height) => {
  const copy = document.createElement('canvas');
  copy.width = width;
  copy.height = height;
  const context = copy.getContext('2d');
  context.drawImage(canvas, 0, 0);
  return context.getImageData(0, 0, width, height).data;
};
const sheetCells = async (url, rects) => {
  const image = new Image();
  image.src = url;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  return rects.map(([x, y, w, h]) => context.getImageData(x, y, w, h).data);
};
const same = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);
const whichCell = (pixels, cells) => cells.findIndex((cell) => same(cell, pixels));
"""

PHASER_CHECK = PAGE_HELPERS + """
(async () => {
  const { rects, width, height, steps, stepMs, sheetUrl, dataUrl } = %s;
  await loadScript('phaser.min.js');
  const cells = await sheetCells(sheetUrl, rects);
  const scene = await new Promise((created) => {
    // Twice the frame: a camera of an odd size sits half a pixel off, which
    // Phaser's pixel rounding makes a whole one.
    new Phaser.Game({
      type: Phaser.CANVAS, width: 2 * width, height: 2 * height, pixelArt: true, transparent: true,
      banner: false, audio: { noAudio: true },
      scene: {
        preload() { this.load.aseprite('views', sheetUrl, dataUrl); },
        create() { created(this); },
      },
    });
  });
  const game = scene.game;
  game.loop.stop();
  let time = 0;
  const step = () => { time += stepMs; game.step(time, stepMs); };
  scene.anims.createFromAseprite('views');
  const texture = scene.textures.get('views');
  const names = texture.getFrameNames();
  const frameRects = names.map((name) => {
    const frame = texture.get(name);
    return [frame.cutX, frame.cutY, frame.cutWidth, frame.cutHeight];
  });
  const animation = scene.anims.get('views');
  const order = animation ? animation.frames.map((frame) => frame.textureFrame) : [];
  const image = scene.add.image(0, 0, 'views', names[0]).setOrigin(0, 0);
  const drawn = [];
  for (const name of names) {
    image.setFrame(name);
    step();
    drawn.push(whichCell(readCanvas(game.canvas, width, height), cells));
  }
  image.destroy();
  const sprite = scene.add.sprite(0, 0, 'views').setOrigin(0, 0);
  sprite.play({ key: 'views', repeat: -1 });
  const start = time;
  const played = [];
  for (let i = 0; i < steps; ++i) {
    step();
    const shown = whichCell(readCanvas(game.canvas, width, height), cells);
    if (!played.length || played[played.length - 1][1] !== shown) played.push([time - start, shown]);
  }
  return { names, frameRects, order, drawn, played };
})()
"""

PIXI_CHECK = PAGE_HELPERS + """
(async () => {
  const { rects, width, height, steps, stepMs, sheetUrl, dataUrl } = %s;
  await loadScript('pixi.min.js');
  const cells = await sheetCells(sheetUrl, rects);
  PIXI.TextureSource.defaultOptions.scaleMode = 'nearest';
  const app = new PIXI.Application();
  await app.init({ width, height, backgroundAlpha: 0, preference: 'webgl', antialias: false,
                   autoStart: false, preserveDrawingBuffer: true, resolution: 1 });
  const sheet = await PIXI.Assets.load(dataUrl);  // the sheet as the data file names it
  const names = Object.keys(sheet.textures);
  const frameRects = names.map((name) => {
    const frame = sheet.textures[name].frame;
    return [frame.x, frame.y, frame.width, frame.height];
  });
  const views = (sheet.animations && sheet.animations.views) || [];
  const order = views.map((texture) => names.find((name) => sheet.textures[name] === texture));
  const sprite = new PIXI.Sprite(sheet.textures[names[0]]);
  app.stage.addChild(sprite);
  const drawn = [];
  for (const name of names) {
    sprite.texture = sheet.textures[name];
    app.render();
    drawn.push(whichCell(readCanvas(app.canvas, width, height), cells));
  }
  app.stage.removeChild(sprite);
  const animated = new PIXI.AnimatedSprite(views, false);
  animated.animationSpeed = 1000 / %d / 60;
  app.stage.addChild(animated);
  animated.play();
  const ticker = { deltaTime: stepMs * 60 / 1000, deltaMS: stepMs, elapsedMS: stepMs };
  const played = [];
  let time = 0;
  for (let i = 0; i < steps; ++i) {
    animated.update(ticker);
    time += stepMs;
    app.render();
    const shown = whichCell(readCanvas(app.canvas, width, height), cells);
    if (!played.length || played[played.length - 1][1] !== shown) played.push([time, shown]);
  }
  return { names, frameRects, order, drawn, played };
})()
"""

GODOT_CHECK = """extends SceneTree

var sprite
var elapsed = 0.0
var played = []

func _init():
	var frames = load("res://%s")
	var regions = []
	var sheets = []
	for k in range(frames.get_frame_count("views")):
		var texture = frames.get_frame("views", k)
		var region = texture.region
		regions.append([region.position.x, region.position.y, region.size.x, region.size.y])
		sheets.append([texture.atlas.resource_path, texture.atlas.get_width(), texture.atlas.get_height()])
	print("RESULT ", to_json({"animations": frames.get_animation_names(), "regions": regions,
		"sheets": sheets, "speed": frames.get_animation_speed("views"),
		"loop": frames.get_animation_loop("views")}))
	sprite = AnimatedSprite.new()
	sprite.frames = frames
	get_root().add_child(sprite)
	sprite.play("views")

func _idle(delta):
	elapsed += delta
	var region = sprite.frames.get_frame("views", sprite.frame).region
	var shown = [region.position.x, region.position.y]
	if played.empty() or played[-1][1] != shown:
		played.append([elapsed * 1000.0, shown])
	if elapsed * 1000.0 > %d:
		print("PLAYED ", to_json(played))
		quit()
	return false
"""

ATLAS_CHECK = """
import { TextureAtlas } from '@esotericsoftware/spine-core';
import { readFileSync } from 'node:fs';
const atlas = new TextureAtlas(readFileSync(process.argv[1], 'utf8'));
console.log(JSON.stringify({
  pages: atlas.pages.map((page) => [page.name, page.width, page.height]),
  regions: atlas.regions.map((r) => [r.name, r.index, r.x, r.y, r.width, r.height,
                                     r.originalWidth, r.originalHeight, r.offsetX, r.offsetY,
                                     r.degrees]),
}));
"""


def frame_problems(case, result):
    """What a browser engine got wrong of the frames and the animation."""
    problems = []
    if result["names"] != [str(k) for k in range(16)]:
        problems.append(f"frames named {result['names']}")
    for k, (name, rect) in enumerate(zip(result["names"], result["frameRects"])):
        if rect != case.rects[k]:
            problems.append(f"frame {name} at {rect}, not {case.rects[k]}")
    if result["order"] != [str(k) for k in range(16)]:
        problems.append(f"views in the order {result['order']}")
    for k, cell in enumerate(result["drawn"]):
        if cell != k:
            problems.append(f"frame {k} drawn alone shows cell {cell} of the sheet")
    # The first view shows from the first step on.
    return problems + played_problems(result["played"])


class Served:
    """The case's folder on 127.0.0.1, with the engines' scripts."""

    def __init__(self, case):
        modules = os.path.join(OPTIONS.packages, "node_modules")
        for script in ("phaser/dist/phaser.min.js", "pixi.js/dist/pixi.min.js"):
            shutil.copy(os.path.join(modules, script), case.folder)
        self.server = serve.make_server(case.folder)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        with open(os.path.join(case.folder, "index.html"), "w") as f:
            f.write("<!doctype html><title>engine</title>")

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class EngineChecks:
    """Each engine's check on every case, and on the broken data files."""

    kind = None  # of the data file read

    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.mkdtemp(prefix="scfview-engines-")
        cls.cases = [Case(os.path.join(cls.temporary, f"case{i}"), *case)
                     for i, case in enumerate(CASES)]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temporary, ignore_errors=True)

    def problems(self, case):
        raise NotImplementedError

    def test_every_case_imports_as_made(self):
        for case in self.cases:
            with self.subTest(case.name):
                self.assertEqual(self.problems(case), [])

    def test_a_data_file_in_another_folder_finds_the_sheet(self):
        case = Case(os.path.join(self.temporary, "apart"), 2, "square", "black", apart=True)
        self.assertEqual(self.problems(case), [])

    def test_a_broken_data_file_fails(self):
        for how in ("shifted", "swapped"):
            with self.subTest(how):
                case = Case(os.path.join(self.temporary, f"broken-{how}"), 3, "4:3", "transparent")
                break_data(case, self.kind, how)
                self.assertNotEqual(self.problems(case), [])


class BrowserChecks(EngineChecks):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.browser = devtools.Browser()
        cls.page = cls.browser.open_page()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        super().tearDownClass()

    def problems(self, case):
        served = Served(case)
        try:
            self.page.navigate(served.url + "index.html")
            self.page.wait_for("location.port !== '' && document.readyState === 'complete'")
            step_ms = 10
            geometry = {"rects": case.rects, "width": case.frame_width,
                        "height": case.frame_height, "steps": PLAYED_MS // step_ms,
                        "stepMs": step_ms, "sheetUrl": case.sheet, "dataUrl": case.data("json")}
            result = self.page.evaluate(self.check(geometry))
        finally:
            served.close()
        return frame_problems(case, result)


class PhaserTest(BrowserChecks, unittest.TestCase):
    kind = "json"

    @staticmethod
    def check(geometry):
        return PHASER_CHECK % json.dumps(geometry)


class PixiTest(BrowserChecks, unittest.TestCase):
    kind = "json"

    @staticmethod
    def check(geometry):
        return PIXI_CHECK % (json.dumps(geometry), FRAME_MS)


class GodotTest(EngineChecks, unittest.TestCase):
    kind = "tres"

    def problems(self, case):
        project = case.path("godot")
        os.makedirs(project, exist_ok=True)
        for name in (case.sheet, case.data("tres")):
            os.makedirs(os.path.dirname(os.path.join(project, name)), exist_ok=True)
            shutil.copy(case.path(name), os.path.join(project, name))
        with open(os.path.join(project, "project.godot"), "w") as f:
            f.write('config_version=4\n\n[application]\nconfig/name="engine check"\n')
        with open(os.path.join(project, "check.gd"), "w") as f:
            f.write(GODOT_CHECK % (case.data("tres"), PLAYED_MS))
        godot = [OPTIONS.godot, "--path", project]
        # Godot's settings and caches of its own, not the user's, nor shared
        # with another run at the same time.
        home = case.path("godot-home")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"))
        # The editor imports the sheet, as it does when a user adds it.
        subprocess.run(godot + ["--editor", "--quit"], check=True, capture_output=True,
                       timeout=120, env=env)
        run = subprocess.run(godot + ["--script", "check.gd", "--fixed-fps", "100"],
                             capture_output=True, text=True, timeout=120, env=env)
        lines = dict(line.split(" ", 1) for line in run.stdout.splitlines()
                     if line.startswith(("RESULT ", "PLAYED ")))
        if "RESULT" not in lines or "PLAYED" not in lines:
            return [f"Godot did not load the resource: {run.stdout[-400:]} {run.stderr[-400:]}"]
        result, played = json.loads(lines["RESULT"]), json.loads(lines["PLAYED"])
        problems = []
        if result["animations"] != ["views"] or not result["loop"] or result["speed"] != 5:
            problems.append(f"animations {result['animations']}, loop {result['loop']}, "
                            f"speed {result['speed']}")
        if result["regions"] != case.rects:
            problems.append(f"regions {result['regions']}")
        sheet = ["res://" + case.sheet, case.width, case.height]
        if any(named != sheet for named in result["sheets"]):
            problems.append(f"textures {result['sheets'][:2]}")
        starts = [rect[:2] for rect in case.rects]
        frames = [[time, starts.index(shown) if shown in starts else -1] for time, shown in played]
        # Godot's first step is a sixtieth of a second, its others the fixed rate's.
        return problems + played_problems(frames, start_ms=1000 / 60)


class AtlasTest(EngineChecks, unittest.TestCase):
    kind = "atlas"

    def problems(self, case):
        run = subprocess.run(["node", "--input-type=module", "-e", ATLAS_CHECK,
                              case.path(case.data("atlas"))],
                             cwd=OPTIONS.packages, capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            return [f"spine-core did not read the atlas: {run.stderr[-400:]}"]
        atlas = json.loads(run.stdout)
        problems = []
        if atlas["pages"] != [[case.sheet_named, case.width, case.height]]:
            problems.append(f"pages {atlas['pages']}")
        w, h = case.frame_width, case.frame_height
        expected = [["views", k, x, y, w, h, w, h, 0, 0, 0] for k, (x, y, _, _) in
                    enumerate(case.rects)]
        if atlas["regions"] != expected:
            problems.append(f"regions {atlas['regions'][:3]}...")
        return problems


def main():
    global OPTIONS
    parser = argparse.ArgumentParser()
    parser.add_argument("--scftool", required=True)
    parser.add_argument("--packages", required=True)
    parser.add_argument("--godot", default=shutil.which("godot3-server") or "godot3-server")
    OPTIONS, rest = parser.parse_known_args()
    names = " ".join(rest)
    missing = []
    if not os.path.isdir(os.path.join(OPTIONS.packages, "node_modules")):
        missing.append("the engines' npm packages (scripts/engine-packages.sh)")
    if "Godot" in names and not shutil.which(OPTIONS.godot):
        missing.append("godot3-server (scripts/test.sh installs it)")
    if ("Phaser" in names or "Pixi" in names) and not os.access(devtools.CHROMIUM, os.X_OK):
        missing.append(f"{devtools.CHROMIUM} (scripts/test.sh installs it)")
    if "Atlas" in names and not shutil.which("node"):
        missing.append("node")
    if missing:
        print("SKIPPED: no " + ", no ".join(missing))
        return SKIPPED
    program = unittest.main(argv=[sys.argv[0], *rest], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
