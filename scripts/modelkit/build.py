"""Assembles characters, weapons and arms into glTF binaries."""

from .vec import Xf, I3, m3_to_quat
from .glb import Writer
from .rig import bake
from .characters import Character
from . import paint as painter
from . import anim

# Metalness and roughness of the character materials, one primitive each.
CHAR_MATERIALS = {"cloth": (0.0, 0.88), "skin": (0.0, 0.62), "gear": (0.0, 0.7), "armour": (0.15, 0.45)}

CHARACTERS = {
    "soldier": dict(seed=101, height=1.8, skin="#c8a27a", hair="#3a2a1c", stubble=0.35,
                    top=("camo", ["#a38a5c", "#7c6a44", "#c9b184", "#5b5236"], 1.0),
                    legs=("camo", ["#a38a5c", "#7c6a44", "#c9b184", "#5b5236"], 1.0),
                    gear="#5a5538", helmet=("camo", ["#8f7c52", "#6b5e3d", "#b39c6c", "#4e4630"], 1.2),
                    glove="#3a3629", boot="#4a3b2a", band="#c0392b", beltc="#3b3524",
                    outfit=["helmet", "vest", "belt", "armband", "pockets", "kneepads"], reload=2.5),
    "heavy": dict(seed=202, height=1.95, bulk=1.2, shoulders=1.12, skin="#b88d68", hair="#1d1712", stubble=0.55,
                  top=("camo", ["#8f7a48", "#6d5d36", "#a8925e", "#4a4028"], 0.9),
                  legs=("camo", ["#8f7a48", "#6d5d36", "#a8925e", "#4a4028"], 0.9),
                  gear="#2f2d24", helmet=("fabric", "#33363a"), plate="#3a3e42", glove="#1f1f1d",
                  boot="#2a2520", band="#a93226", beltc="#24221c",
                  outfit=["helmet_heavy", "plates", "belt", "armband", "shoulderpads"], pouches=3, reload=4.0),
    "sniper": dict(seed=303, height=1.78, skin="#c49a74", hair="#2a2118", stubble=0.2,
                   top=("camo", ["#6f6c4c", "#4f4e36", "#8c875f", "#3a3827"], 1.4),
                   legs=("camo", ["#6f6c4c", "#4f4e36", "#8c875f", "#3a3827"], 1.4),
                   gear="#3b3b30", hood=("camo", ["#5d6440", "#444a2e", "#7a7550", "#2f3322"], 2.2),
                   glove="#34352a", boot="#3a3026", band="#c0392b", facepaint=("#3e4a2a", "#1e2216"),
                   outfit=["hood", "belt", "armband", "pockets"], reload=3.0),
    "friend": dict(seed=404, height=1.8, skin="#c8a27a", hair="#4a3320", stubble=0.25,
                   top=("camo", ["#3f6fa8", "#2c4f7c", "#6f9ccc", "#1f3350"], 1.0, 48),
                   legs=("camo", ["#3f6fa8", "#2c4f7c", "#6f9ccc", "#1f3350"], 1.0, 48),
                   gear="#26303d", helmet=("fabric", "#2f5f96"), glove="#1d232c", boot="#22262c",
                   band="#39d0e0", beltc="#1f252e",
                   outfit=["helmet", "vest", "belt", "armband", "pockets", "kneepads"], reload=2.5),
    "player": dict(seed=505, height=1.8, skin="#d0a880", hair="#2b1d12", stubble=0.45,
                   top=("camo", ["#6b7550", "#4f573a", "#8e936a", "#3a3f2a"], 1.1),
                   legs=("fabric", "#8a7d5e"), gear="#2b2d2e", helmet=("fabric", "#3b4a36"), glove="#262626",
                   boot="#3a2e22", band="#d8a33a", beltc="#2a2a28",
                   outfit=["cap", "headset", "vest", "belt", "pockets"], reload=2.2),
    "zombie": dict(seed=606, height=1.7, skin="#9aab82", hair="#2a2a22", undead=True, openmouth=True,
                   top=("fabric", "#a39a86"), legs=("fabric", "#3a4456"), tear=0.45, boot="#2e2a22",
                   outfit=[], sleeve=1.12, fast=False, lean=8.0, hairline=1.72),
    "runner": dict(seed=707, height=1.75, bulk=0.9, skin="#8fa37a", hair="#1c1a16", undead=True, openmouth=True,
                   redeyes=True, top=("fabric", "#7a4a3a"), legs=("fabric", "#39402f"), tear=0.55, boot="#2e2a22",
                   outfit=[], nocollar=True, sleeve=None, shorts=0.5, fast=True, lean=4.0, bald=True),
}


def build_character(name):
    cfg = CHARACTERS[name]
    ch = Character(name, cfg)
    painter.paint(ch.canvas, cfg)
    undead = cfg.get("undead", False)
    out = cfg.get("outfit", [])
    # body
    ch.torso("top")
    ch.neck()
    if not cfg.get("nocollar"):
        ch.collar()
    ch.head()
    for side in ("L", "R"):
        if "shoulderpads" not in out:
            ch.shoulder(side, "skin" if (undead and not cfg.get("sleeve")) else "top")
        if undead:
            sl = cfg.get("sleeve")
            ch.arm(side, sleeve_to=sl if sl else 5.0, jag=0.25 if sl else 0.0)
            ch.hand(side, "skin", curl=0.45, glove=False)
            ch.leg(side, cut=cfg.get("shorts"), jag=0.3)
            ch.boot(side, bare=cfg.get("fast", False), shaft=0.12)
        else:
            ch.arm(side, sleeve_to=0.99)
            ch.hand(side, "hands", curl=1.0, glove=True)
            ch.leg(side)
            ch.boot(side)
    pieces = {"helmet": lambda: ch.helmet(), "helmet_heavy": lambda: ch.helmet(heavy=True),
              "cap": lambda: ch.helmet(cap=True), "vest": lambda: ch.vest(),
              "plates": lambda: ch.vest(plates=True, pouches=cfg.get("pouches", 4)), "belt": ch.belt,
              "armband": lambda: (ch.armband("L"), ch.armband("R")), "shoulderpads": ch.shoulder_pads,
              "kneepads": ch.knee_pads, "pockets": ch.pockets, "hood": ch.hood, "headset": ch.headset}
    for piece in out:
        pieces[piece]()
    clips = (anim.undead_clips if undead else anim.armed_clips)(ch.sk, ch.b.s, cfg)
    return write_skinned(ch.mesh, ch.canvas, ch.sk, clips, CHAR_MATERIALS, "Hips", name)


def write_skinned(mesh, canvas, sk, clips, materials, root, name):
    w = Writer()
    tex = w.texture(canvas.png(), name + "_albedo")
    mats = {}
    for m in mesh.prims:
        met, rough = materials[m]
        mats[m] = w.material(name + "_" + m, tex, met, rough)
    mi = w.mesh(mesh, mats, skinned=True)
    body = w.node("Body", mesh=mi, root=True)
    nodes = {}
    for j in sk.names:
        p = sk.parent[j]
        nodes[j] = w.node(j, translation=sk.offset[j], root=p is None)
        if p:
            w.child(nodes[p], nodes[j])
    for (an, joint, xf) in sk.attach:
        n = w.node(an, translation=xf.t, rotation=m3_to_quat(xf.r))
        w.child(nodes[joint], n)
    ibms = [Xf(I3, sk.rest[j]).inv().mat4_colmajor() for j in sk.names]
    skin = w.skin(name, [nodes[j] for j in sk.names], ibms, nodes[root])
    w.j["nodes"][body]["skin"] = skin
    for c in clips:
        times, rots, trans = bake(sk, c, root)
        chans = [(nodes[j], "rotation", rots[j]) for j in sk.names]
        chans.append((nodes[root], "translation", trans))
        w.animation(c.name, times, chans)
    return w.bytes(), {"triangles": mesh.tri_count(), "joints": len(sk.names), "clips": [c.name for c in clips]}


def build_arms():
    from . import arms
    sk, cv, mesh, clips = arms.build_arms()
    return write_skinned(mesh, cv, sk, clips, arms.MATERIALS, "ArmsRoot", "arms")
