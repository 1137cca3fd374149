"""Structural checks of a model file against what the game expects: the
glTF pieces hang together, the skeleton, attachment points, clips and
budgets are there. Returns a list of "field: problem" strings."""

from .glb import Reader, NCOMP, SIZE
from .vec import Xf, quat_to_m3, I3
from . import png

CHAR_JOINTS = {"Hips": None, "Spine": "Hips", "Chest": "Spine", "Neck": "Chest", "Head": "Neck",
               "Shoulder.L": "Chest", "UpperArm.L": "Shoulder.L", "LowerArm.L": "UpperArm.L", "Hand.L": "LowerArm.L",
               "Shoulder.R": "Chest", "UpperArm.R": "Shoulder.R", "LowerArm.R": "UpperArm.R", "Hand.R": "LowerArm.R",
               "UpperLeg.L": "Hips", "LowerLeg.L": "UpperLeg.L", "Foot.L": "LowerLeg.L",
               "UpperLeg.R": "Hips", "LowerLeg.R": "UpperLeg.R", "Foot.R": "LowerLeg.R"}
CHAR_ATTACH = {"Weapon.R": "Hand.R", "Weapon.L": "Hand.L", "Eyes": "Head"}
CHAR_CLIPS = ["idle", "walk", "run", "crouch", "aim", "fire", "reload", "hit", "melee", "death"]
LOOPING = {"idle", "walk", "run", "crouch", "aim", "sprint"}
ARMS_JOINTS = {"ArmsRoot": None, "UpperArm.L": "ArmsRoot", "LowerArm.L": "UpperArm.L", "Hand.L": "LowerArm.L",
               "UpperArm.R": "ArmsRoot", "LowerArm.R": "UpperArm.R", "Hand.R": "LowerArm.R"}
ARMS_ATTACH = {"Weapon.R": "Hand.R"}
ARMS_CLIPS = ["idle", "fire", "reload", "sprint", "switch"]
WEAPON_PARTS = {"Receiver", "Body", "Slide", "Barrel", "Magazine", "Stock", "Scope", "Pump", "Blade", "Handle"}
WEAPON_ATTACH = ["Muzzle", "Eject", "Grip.L", "Sight"]
BUDGET = {"character": 5000, "weapon": 2500, "arms": 3000, "prop": 2500}


def _local(n):
    r = quat_to_m3(n["rotation"]) if "rotation" in n else I3
    return Xf(r, tuple(n.get("translation", (0.0, 0.0, 0.0))))


def check(data, kind, name=""):
    errs = []
    try:
        g = Reader(data)
    except (ValueError, KeyError) as e:
        return ["file: " + str(e)]
    j = g.j
    if j.get("asset", {}).get("version") != "2.0":
        errs.append("asset.version: not 2.0")
    nodes = j.get("nodes", [])
    # buffers, views, accessors
    for i, v in enumerate(j.get("bufferViews", [])):
        if v.get("byteOffset", 0) + v["byteLength"] > len(g.bin):
            errs.append("bufferViews[%d]: past the end of the buffer" % i)
    for i, a in enumerate(j.get("accessors", [])):
        if a.get("bufferView", -1) >= len(j.get("bufferViews", [])):
            errs.append("accessors[%d].bufferView: no such view" % i)
            continue
        v = j["bufferViews"][a["bufferView"]]
        need = a.get("byteOffset", 0) + a["count"] * NCOMP[a["type"]] * SIZE[a["componentType"]]
        if need > v["byteLength"]:
            errs.append("accessors[%d]: needs %d bytes, its view has %d" % (i, need, v["byteLength"]))
    if errs:
        return errs
    # images decode
    for i, im in enumerate(j.get("images", [])):
        try:
            w, h, c, _ = png.decode(g.view_bytes(im["bufferView"]))
        except (ValueError, KeyError) as e:
            errs.append("images[%d]: %s" % (i, e))
    parent = {}
    for i, n in enumerate(nodes):
        for c in n.get("children", []):
            if c in parent:
                errs.append("nodes[%d]: has two parents" % c)
            parent[c] = i
    byname = {n.get("name"): i for i, n in enumerate(nodes)}
    tris = 0
    pos_all = []
    for mi, m in enumerate(j.get("meshes", [])):
        for pi, p in enumerate(m["primitives"]):
            where = "meshes[%d].primitives[%d]" % (mi, pi)
            a = p.get("attributes", {})
            for need in ("POSITION", "NORMAL", "TEXCOORD_0"):
                if need not in a:
                    errs.append("%s.attributes: no %s" % (where, need))
            if "POSITION" not in a or "indices" not in p:
                errs.append(where + ": no indices")
                continue
            pos = g.read(a["POSITION"])
            pos_all.extend(pos)
            idx = g.read(p["indices"])
            if len(idx) % 3 or (idx and max(idx) >= len(pos)):
                errs.append(where + ".indices: out of range")
            tris += len(idx) // 3
            if p.get("material", -1) >= len(j.get("materials", [])):
                errs.append(where + ".material: no such material")
            pa = j["accessors"][a["POSITION"]]
            if "min" not in pa or "max" not in pa:
                errs.append(where + ".POSITION: no min/max")
            for attr in ("NORMAL", "TEXCOORD_0", "JOINTS_0", "WEIGHTS_0"):
                if attr in a and j["accessors"][a[attr]]["count"] != len(pos):
                    errs.append("%s.%s: count differs from POSITION" % (where, attr))
            if "JOINTS_0" in a:
                js = g.read(a["JOINTS_0"])
                ws = g.read(a["WEIGHTS_0"])
                nj = 0
                for n in nodes:
                    if n.get("mesh") == mi and "skin" in n:
                        nj = len(j["skins"][n["skin"]]["joints"])
                for k, (jj, ww) in enumerate(zip(js, ws)):
                    if abs(sum(ww) - 1.0) > 1e-3:
                        errs.append("%s.WEIGHTS_0[%d]: sums to %.4f" % (where, k, sum(ww)))
                        break
                    if any(x >= nj for x, wv in zip(jj, ww) if wv > 0):
                        errs.append("%s.JOINTS_0[%d]: joint out of range" % (where, k))
                        break
    budget = BUDGET[kind]
    if tris > budget:
        errs.append("meshes: %d triangles, more than %d" % (tris, budget))

    def under(child, par):
        return child in byname and parent.get(byname[child]) == byname.get(par)

    if kind in ("character", "arms"):
        want = CHAR_JOINTS if kind == "character" else ARMS_JOINTS
        att = CHAR_ATTACH if kind == "character" else ARMS_ATTACH
        clips = CHAR_CLIPS if kind == "character" else ARMS_CLIPS
        skins = j.get("skins", [])
        if len(skins) != 1:
            errs.append("skins: expected one skin, found %d" % len(skins))
            return errs
        sk = skins[0]
        names = [nodes[i].get("name") for i in sk["joints"]]
        missing = [n for n in want if n not in names]
        extra = [n for n in names if n not in want]
        if missing or extra:
            errs.append("skins[0].joints: missing %s, unexpected %s" % (missing or "none", extra or "none"))
        if len(names) > 32:
            errs.append("skins[0].joints: more than 32")
        root = [k for k, v in want.items() if v is None][0]
        if byname.get(root) not in j["scenes"][j.get("scene", 0)]["nodes"]:
            errs.append("nodes.%s: not a child of the scene root" % root)
        for jn, par in want.items():
            if par and not under(jn, par):
                errs.append("nodes.%s: not under %s" % (jn, par))
        for an, par in att.items():
            if not under(an, par):
                errs.append("nodes.%s: missing or not under %s" % (an, par))
            elif "mesh" in nodes[byname[an]]:
                errs.append("nodes.%s: an attachment point carries a mesh" % an)
        # inverse bind matrices undo the rest pose
        world = {}

        def W(i):
            if i not in world:
                world[i] = W(parent[i]) * _local(nodes[i]) if i in parent else _local(nodes[i])
            return world[i]
        ibm = g.read(sk["inverseBindMatrices"])
        if len(ibm) != len(sk["joints"]):
            errs.append("skins[0].inverseBindMatrices: count differs from joints")
        else:
            for k, ji in enumerate(sk["joints"]):
                m = W(ji).mat4_colmajor()
                inv = ibm[k]
                # (W * IBM) must be identity: check by transforming the joint's own origin and axes
                prod = [sum(m[r + 4 * c2] * inv[c2 + 4 * c] for c2 in range(4)) for c in range(4) for r in range(4)]
                ident = [1.0 if r == c else 0.0 for c in range(4) for r in range(4)]
                if max(abs(a - b) for a, b in zip(prod, ident)) > 1e-4:
                    errs.append("skins[0].inverseBindMatrices[%d]: does not undo %s's rest pose" % (k, names[k]))
        anims = {a["name"]: a for a in j.get("animations", [])}
        for c in clips:
            if c not in anims:
                errs.append("animations: no clip %r" % c)
                continue
            a = anims[c]
            for ci, ch in enumerate(a["channels"]):
                s = a["samplers"][ch["sampler"]]
                t = g.read(s["input"])
                out = g.read(s["output"])
                if any(t[i + 1] <= t[i] for i in range(len(t) - 1)):
                    errs.append("animations.%s.samplers[%d].input: times not increasing" % (c, ch["sampler"]))
                if len(out) != len(t):
                    errs.append("animations.%s.samplers[%d]: %d keys for %d times" % (c, ch["sampler"], len(out), len(t)))
                if ch["target"]["node"] >= len(nodes):
                    errs.append("animations.%s.channels[%d]: no such node" % (c, ci))
                if c in LOOPING and ch["target"]["path"] == "rotation":
                    q0, q1 = out[0], out[-1]
                    if abs(abs(sum(x * y for x, y in zip(q0, q1))) - 1.0) > 1e-4:
                        errs.append("animations.%s: a loop that ends away from its start (%s)" %
                                    (c, nodes[ch["target"]["node"]].get("name")))
                        break
        if kind == "character" and pos_all:
            lo = [min(p[i] for p in pos_all) for i in range(3)]
            hi = [max(p[i] for p in pos_all) for i in range(3)]
            if not -0.03 <= lo[1] <= 0.03:
                errs.append("meshes: the feet are at y = %.3f, not on y = 0" % lo[1])
            if not 1.55 <= hi[1] <= 2.2:
                errs.append("meshes: %.2f m tall" % hi[1])
            if abs(lo[0] + hi[0]) > 0.2 or abs(lo[2] + hi[2]) > 0.25:
                errs.append("meshes: not centred on x = z = 0")
            # facing +Z: the eye point is in front of the head's joint
            if "Eyes" in byname and W(byname["Eyes"]).t[2] <= W(byname["Head"]).t[2]:
                errs.append("nodes.Eyes: behind the head, the model does not face +Z")
    if kind == "prop" and pos_all and abs(min(p[1] for p in pos_all)) > 0.02:
        errs.append("meshes: the bottom is not on y = 0")
    if kind == "weapon":
        for pn in [n.get("name") for n in nodes if "mesh" in n]:
            if pn not in WEAPON_PARTS:
                errs.append("nodes.%s: not a known weapon part" % pn)
        for an in WEAPON_ATTACH:
            if an == "Eject" and name.startswith("knife"):
                continue
            if an not in byname:
                errs.append("nodes.%s: missing" % an)
        if "Muzzle" in byname:
            m = nodes[byname["Muzzle"]].get("translation", [0, 0, 0])
            if m[2] <= 0.05:
                errs.append("nodes.Muzzle: not ahead of the grip along +Z")
    return errs
