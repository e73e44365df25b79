import { BuildInfo } from './buildInfo';
import { UpdateButton } from './UpdateButton';
import { buildTimeLabel, platformLabel, revisionLabel } from './versionLabels';

export function VersionFooter() {
  const platform = typeof navigator === 'undefined' ? '' : navigator.platform ?? '';
  return (
    <footer
      aria-label="Versão do aplicativo"
      className="text-[10px] leading-relaxed px-2 py-1"
      style={{ color: 'var(--color-neutral-400)' }}
      title={`Compilação ${BuildInfo.revision} • ${buildTimeLabel(BuildInfo.builtAt)}`}
    >
      <span>
        v{BuildInfo.version} · {revisionLabel(BuildInfo.revision)} · {platformLabel(platform)}
      </span>
      <UpdateButton />
    </footer>
  );
}
