"""Pieces of the model generator: maths, PNG, glTF binary, meshes, rigs,
textures and the models themselves. Standard library only."""
