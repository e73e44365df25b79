// The agents' configurations: pick one, save a draft version, have a version tested by the service
// and publish (or revert to) a version that passed. One request at a time; every failure and the
// pending-label notice go to the console's error line.
import { useEffect, useRef } from 'react';
import { staffApi } from './workspaceApi';
import { useLatest } from '../core/useLatest';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { VoiceInput } from '../core/VoiceInput';
import { versionVerdict, type AgentConfig } from './adminRecords';
import { AgentConfigController } from './agentConfigController';

const SAFETY_NOTE = 'As regras de segurança e as permissões das ferramentas são mantidas pelo sistema.';
const GUIDANCE_LOCKED = ['speech', 'transcription'];
const MUTED = { color: 'var(--color-text-muted)' };

export interface AgentConfigEditorProps {
  data: { results?: AgentConfig[] } | null;
  canWrite: boolean;
  refresh: () => Promise<void>;
  onError: (message: string) => void;
}

export function AgentConfigEditor({ data, canWrite, refresh, onError }: AgentConfigEditorProps) {
  const configs = data?.results ?? [];
  const consoleLine = useLatest({ refresh, onError });
  const controller = useOwnedStore(
    () =>
      new AgentConfigController({
        listModels: () => staffApi.listModels(),
        getConfigVersions: (name) => staffApi.getConfigVersions(name),
        saveConfigDraft: (name, body) => staffApi.saveConfigDraft(name, body),
        evaluateConfigVersion: (name, version) => staffApi.evaluateConfigVersion(name, version),
        activateConfigVersion: (name, body) => staffApi.activateConfigVersion(name, body),
        getJob: (id) => staffApi.getJob(id),
        refresh: () => consoleLine().refresh(),
        onError: (message) => consoleLine().onError(message),
      }),
  );
  const { models, selected, versions, model, instructions, voice, reason, working } = useStore(controller);
  const { select, saveDraft, evaluate, publish } = controller;
  const editorRef = useRef<HTMLElement>(null);

  // The catalogue is read once, when the editor shows.
  useEffect(() => {
    void controller.loadModels();
  }, [controller]);

  const editable = selected !== null && selected.editable !== false;
  const writable = canWrite && editable;
  const reasonReady = reason.trim().length >= 3;

  return (
    <div className="grid gap-4 lg:grid-cols-2">
      <ul className="flex flex-col gap-2" aria-label="Configurações">
        {configs.map((config) => (
          <li key={config.name}>
            <button
              type="button"
              className="n-card flex w-full flex-col items-start gap-1 p-3 text-left text-sm"
              aria-pressed={selected?.name === config.name}
              style={selected?.name === config.name ? { border: '1px solid var(--color-accent)' } : undefined}
              onClick={() => {
                void select(config);
                // On a narrow screen the editor sits below the list: bring it into view.
                requestAnimationFrame(() => editorRef.current?.scrollIntoView?.({ block: 'nearest' }));
              }}
            >
              <strong>{config.title || config.name}</strong>
              <span>
                {config.model} · versão {config.version ?? 'padrão'}
              </span>
              <span className="text-xs" style={MUTED}>
                {config.layer}
              </span>
            </button>
          </li>
        ))}
      </ul>
      {selected && (
        <section ref={editorRef} className="n-card flex flex-col gap-3 p-4" aria-label={selected.title || selected.name}>
          <h3 className="text-lg font-semibold">{selected.title || selected.name}</h3>
          <label className="flex flex-col gap-1 text-sm">
            Modelo
            <input className="n-input" list="admin-model-catalog" value={model} disabled={!writable} onChange={(e) => controller.setModel(e.target.value)} />
          </label>
          <datalist id="admin-model-catalog">
            {models.map((m) => (
              <option key={m} value={m} />
            ))}
          </datalist>
          <label className="flex flex-col gap-1 text-sm">
            Orientações adicionais
            <VoiceInput
              className="n-input"
              rows={6}
              value={instructions}
              disabled={!writable || GUIDANCE_LOCKED.includes(selected.name)}
              onChange={(e) => controller.setInstructions(e.target.value)}
            />
          </label>
          {selected.name === 'speech' && (
            <label className="flex flex-col gap-1 text-sm">
              Identificador da voz
              <input className="n-input" value={voice} disabled={!canWrite} onChange={(e) => controller.setVoice(e.target.value)} />
            </label>
          )}
          <p className="text-xs" style={MUTED}>
            {SAFETY_NOTE}
          </p>
          {writable && (
            <>
              <label className="flex flex-col gap-1 text-sm">
                Motivo
                <input className="n-input" value={reason} maxLength={1000} onChange={(e) => controller.setReason(e.target.value)} />
              </label>
              <button type="button" className="n-btn n-btn-primary self-start" disabled={working || !reasonReady} onClick={() => void saveDraft()}>
                Salvar rascunho
              </button>
            </>
          )}
          {editable && (
            <ul className="flex flex-col gap-2" aria-label="Versões">
              {versions.map((version) => {
                const verdict = versionVerdict(version);
                return (
                  <li key={String(version.version)} className="flex flex-wrap items-center gap-2 rounded-md border p-2 text-sm" style={{ borderColor: 'var(--color-divider)' }}>
                    <span className="flex flex-1 flex-col">
                      <strong>Versão {version.version}</strong>
                      <span style={MUTED}>
                        {version.config?.model} · teste {verdict}
                      </span>
                    </span>
                    {canWrite && (
                      <>
                        <button type="button" className="n-btn" disabled={working} onClick={() => void evaluate(version)}>
                          Testar
                        </button>
                        <button type="button" className="n-btn" disabled={working || verdict !== 'aprovado' || !reasonReady} onClick={() => void publish(version)}>
                          Publicar / reverter
                        </button>
                      </>
                    )}
                  </li>
                );
              })}
            </ul>
          )}
        </section>
      )}
    </div>
  );
}
