#!/usr/bin/python3
"""Rebuilds a PyTorch checkpoint (the {"cfg", "state"} file train.py writes) from the
weights inside an exported float model_merged.onnx, so that a shipped model can be
exported again (another window layout, int8) when its training folder is gone.
  checkpoint_from_onnx.py resources/benim_modelim/model_merged.onnx work/model.pt [config.json]

A Gemm keeps its weight under the module's name; where the exporter wrote a Linear as
MatMul(x, W^T) + Add(bias) (models exported at opset 14, such as the first shipped ones)
only the bias keeps its name, so each MatMul weight is named by the bias it is added to.
An int8 model (quantize.py) holds no float weights and is refused."""
import json
import os
import sys

import onnx
import torch
from onnx import numpy_helper

from model import Encoder


def rebuild(onnx_path, config_path):
    graph = onnx.load(onnx_path).graph
    if any(i.data_type == onnx.TensorProto.INT8 for i in graph.initializer):
        sys.exit("checkpoint_from_onnx: %s is an int8 model; its float weights are not in it" % onnx_path)
    inits = {i.name: torch.from_numpy(numpy_helper.to_array(i).copy()) for i in graph.initializer}
    consumers = {}
    for node in graph.node:
        for name in node.input:
            consumers.setdefault(name, []).append(node)
    state = {name: t for name, t in inits.items() if name.startswith("enc.")}
    for node in graph.node:
        if node.op_type != "MatMul" or node.input[1] not in inits:
            continue
        adds = [c for c in consumers.get(node.output[0], []) if c.op_type == "Add"]
        biases = [i for c in adds for i in c.input if i.startswith("enc.") and i.endswith(".bias")]
        if len(biases) != 1:
            sys.exit("checkpoint_from_onnx: no single bias follows MatMul " + node.name)
        state[biases[0][:-len(".bias")] + ".weight"] = inits[node.input[1]].t().contiguous()
    cfg_json = json.load(open(config_path, encoding="utf-8"))
    cfg = dict(vocab=cfg_json["vocab_size"], h=cfg_json["hidden_size"], layers=cfg_json["num_hidden_layers"],
               heads=cfg_json["num_attention_heads"], ffn=cfg_json["intermediate_size"], drop=0.1,
               labels=len(cfg_json["id2label"]))
    state = {k[len("enc."):]: v for k, v in state.items()}
    model = Encoder(cfg["vocab"], h=cfg["h"], layers=cfg["layers"], heads=cfg["heads"], ffn=cfg["ffn"],
                    drop=cfg["drop"], labels=cfg["labels"])
    model.load_state_dict(state)  # strict: every weight found, none left over
    return {"cfg": model.cfg, "state": model.state_dict()}


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: checkpoint_from_onnx.py <model_merged.onnx> <out.pt> [config.json]")
    src = sys.argv[1]
    config = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(os.path.abspath(src)), "config.json")
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[2])), exist_ok=True)
    torch.save(rebuild(src, config), sys.argv[2])
    print("checkpoint written to", sys.argv[2])
