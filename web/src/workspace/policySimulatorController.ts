// The policy simulator's one question at a time: how the service's memory policy would decide
// for a text. Nothing is stored; the answer lives as long as the simulator.
import type { workspaceApi } from './workspaceApi';
import { Store } from '../core/Store';
import { decisionRequest, readPolicyDecision, type PolicyDecision } from './memoryAudit';
import { memoryFailure } from './memoryRecords';

export type SimulatorResult = PolicyDecision | { error: string } | null;

export interface PolicySimulatorState {
  result: SimulatorResult;
  busy: boolean;
}

export class PolicySimulatorController extends Store<PolicySimulatorState> {
  constructor(private readonly api: Pick<typeof workspaceApi, 'explainMemoryDecision'>) {
    super({ result: null, busy: false });
  }

  readonly simulate = async (text: string, memoryType: string): Promise<void> => {
    if (text.trim() === '' || this.getState().busy) return;
    this.patch({ busy: true });
    let result: SimulatorResult;
    try {
      result = readPolicyDecision(await this.api.explainMemoryDecision(decisionRequest(text, memoryType)));
    } catch (e) {
      result = { error: memoryFailure(e) };
    }
    this.set({ result, busy: false });
  };
}
