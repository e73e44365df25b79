// The agents' configurations: pick one, save a draft version, have a version tested by the service
// and publish (or revert to) a version that passed. One request at a time; every failure and the
// pending-label notice go to the console's error line.
import { useEffect, useRef, useState } from 'react';
import { staffApi } from './workspaceApi';
import { VoiceInput } from '../core/VoiceInput';
import {
  followJob,
  isSilentFailure,
  adminFailure,
  versionVerdict,
  type AdminJob,
  type AgentConfig,
  type ConfigVersion,
} from './adminRecords';

export const PENDING_LABEL_NOTICE =
  'A versão foi ativada. A sincronização do rótulo no Langfuse está pendente; publique novamente para tentar sincronizar.';
export const TEST_STOPPED = 'Teste interrompido.';
const SAFETY_NOTE = 'As regras de segurança e as permissões das ferramentas são mantidas pelo sistema.';
const GUIDANCE_LOCKED = ['speech', 'transcription'];
const MUTED = { color: 'var(--color-text-muted)' };

export interface AgentConfigEditorProps {
  data: { results?: AgentConfig[] } | null;
  canWrite: boolean;
  refresh: () => Promise<void>;
  onError: (message: string) => void;
}

interface ActionAnswer {
  registry_state?: string;
  kind?: string;
  id?: string;
  status?: string;
}

export function AgentConfigEditor({ data, canWrite, refresh, onError }: AgentConfigEditorProps) {
  const configs = data?.results ?? [];
  const [models, setModels] = useState<string[]>([]);
  const [selected, setSelected] = useState<AgentConfig | null>(null);
  const [versions, setVersions] = useState<ConfigVersion[]>([]);
  const [model, setModel] = useState('');
  const [instructions, setInstructions] = useState('');
  const [voice, setVoice] = useState('');
  const [reason, setReason] = useState('');
  const [working, setWorking] = useState(false);
  const workingRef = useRef(false);
  const lifeRef = useRef<AbortController>(new AbortController());
  const selectionRef = useRef(0);
  const editorRef = useRef<HTMLElement>(null);

  useEffect(() => {
    const life = new AbortController();
    lifeRef.current = life;
    staffApi.listModels().then(
      (answer) => !life.signal.aborted && setModels(Array.isArray(answer?.models) ? answer.models.map(String) : []),
      (failure) => !life.signal.aborted && !isSilentFailure(failure) && onError(adminFailure(failure)),
    );
    return () => life.abort();
    // The catalogue is read once, when the editor shows.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a new onError must not read the catalogue again
  }, []);

  function select(config: AgentConfig) {
    const turn = ++selectionRef.current;
    setSelected(config);
    setModel(config.model ?? '');
    setInstructions(config.instructions ?? '');
    setVoice(config.voice_id ?? '');
    setReason('');
    setVersions([]);
    if (config.editable === false) return Promise.resolve();
    const life = lifeRef.current.signal;
    // A name that is no path segment ("." or "..") is refused on the error line, not thrown here.
    return Promise.resolve().then(() => staffApi.getConfigVersions(config.name)).then(
      (answer) => {
        if (!life.aborted && turn === selectionRef.current) setVersions(Array.isArray(answer?.versions) ? answer.versions : []);
      },
      (failure) => {
        if (!life.aborted && !isSilentFailure(failure)) onError(adminFailure(failure));
      },
    );
  }

  async function run(send: () => Promise<ActionAnswer | null>) {
    if (!selected || workingRef.current) return;
    const config = selected;
    const life = lifeRef.current.signal;
    workingRef.current = true;
    setWorking(true);
    try {
      const answer = await send();
      const pending = answer?.registry_state === 'pending';
      if (answer?.kind === 'CONFIG_EVAL' && answer.id) {
        await followJob(answer as AdminJob, (id) => staffApi.getJob(id), TEST_STOPPED, life);
      }
      await refresh();
      if (life.aborted) return;
      await select(config);
      // The console's reload clears its error line, so the notice is written after it.
      if (pending && !life.aborted) onError(PENDING_LABEL_NOTICE);
    } catch (failure) {
      if (!life.aborted && !isSilentFailure(failure)) onError(adminFailure(failure));
    } finally {
      workingRef.current = false;
      if (!life.aborted) setWorking(false);
    }
  }

  const editable = selected !== null && selected.editable !== false;
  const writable = canWrite && editable;
  const reasonReady = reason.trim().length >= 3;
  // An unusable name is refused by the endpoint, failing that action on the error line.
  const name = () => selected?.name ?? '';

  const saveDraft = () =>
    run(async () => {
      const body: Record<string, string> = { model, instructions, reason };
      if (selected?.name === 'speech' && voice.trim() !== '') body.voice_id = voice;
      return staffApi.saveConfigDraft(name(), body);
    });
  const evaluate = (version: ConfigVersion) => run(async () => staffApi.evaluateConfigVersion(name(), version.version));
  const publish = (version: ConfigVersion) => run(async () => staffApi.activateConfigVersion(name(), { version: version.version, reason }));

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
            <input className="n-input" list="admin-model-catalog" value={model} disabled={!writable} onChange={(e) => setModel(e.target.value)} />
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
              onChange={(e) => setInstructions(e.target.value)}
            />
          </label>
          {selected.name === 'speech' && (
            <label className="flex flex-col gap-1 text-sm">
              Identificador da voz
              <input className="n-input" value={voice} disabled={!canWrite} onChange={(e) => setVoice(e.target.value)} />
            </label>
          )}
          <p className="text-xs" style={MUTED}>
            {SAFETY_NOTE}
          </p>
          {writable && (
            <>
              <label className="flex flex-col gap-1 text-sm">
                Motivo
                <input className="n-input" value={reason} maxLength={1000} onChange={(e) => setReason(e.target.value)} />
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
